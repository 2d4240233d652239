// SPDX-License-Identifier: MIT
#include "app/EngineQuiet.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previousHandler = nullptr;

// Where the X11 platform's OpenGL is left unloaded (QT_XCB_GL_INTEGRATION=none, as the shell
// sets it where it draws in software: see SceneRenderer), the engine still tries to make an
// OpenGL context to share at start-up, and both the platform and the engine say once that there
// is none. That is what was asked for, not a fault.
bool isUnloadedOpenGlWarning(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && qgetenv("QT_XCB_GL_INTEGRATION") == "none" &&
           (message == QLatin1String("QXcbIntegration: Cannot create platform OpenGL context, "
                                     "neither GLX nor EGL are enabled") ||
            message.trimmed() == QLatin1String("No suitable graphics backend found"));
}

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!isUnloadedOpenGlWarning(type, message))
        previousHandler(type, context, message);
}

} // namespace

QStringList EngineQuiet::engineFlags() {
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        return {};
    // Chromium's levels: 0 info, 1 warning, 2 error, 3 fatal. Its errors at start-up (a GPU
    // context that fails once and is made again) are no news to the user.
    return {QStringLiteral("--log-level=3")};
}

void EngineQuiet::quietQtMessages() {
    // qt.webenginecontext: the engine's settings dump at start-up. default: the engine's other
    // notes to the terminal ("Sandboxing disabled by user."); the shell writes its own lines
    // itself. js: the pages' console messages, which are for the site's developers.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "default.info=false\n"
                                                    "js.warning=false\n"
                                                    "js.critical=false"));
    previousHandler = qInstallMessageHandler(filterMessage);
}
