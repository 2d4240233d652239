// SPDX-License-Identifier: MIT
#include "app/Application.h"
#include "app/ApplicationArguments.h"
#include "app/EngineEnvironment.h"
#include "app/EngineQuiet.h"
#include "app/MaximisedWindow.h"
#include "app/QtTranslations.h"
#include "app/SceneRendererChoice.h"
#include "app/SessionEnd.h"
#include "browser/BrowserProfile.h"
#include "browser/HiddenViewBuffers.h"
#include "browser/WebBrowser.h"
#include "config/PresetPassword.h"
#include "ui/Unit1.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QWebEngineProfile>
#include <memory>

int main(int argc, char** argv) {
    // Nothing from the command line or the environment steers the engine; see EngineEnvironment.
    EngineEnvironment::prepare();
    EngineQuiet::quietQtMessages();
    // How pages are drawn: partly decided before the application exists (whether the engine
    // shares OpenGL contexts with the widgets), the rest before the first window.
    const SceneRendererStart renderer = startSceneRendererChoice(DisplaySettings(), hasGpuDevice());
    ApplicationArguments arguments(argc > 0 ? argv[0] : nullptr, EngineQuiet::engineFlags());
    Application app(arguments.argc(), arguments.argv());
    loadQtTranslations();
    completeSceneRendererChoice(renderer, probeGlRenderer);
    checkHiddenViewBuffers();
    // The form's font is a Windows face; fall back on faces that carry Latin and CJK glyphs.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    app.setWindowIcon(QIcon(QStringLiteral(":/res/mainicon.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("tiku-shell"));

    // Watching from before the first page is asked for; what arrives waits for the event loop.
    SessionEnd sessionEnd;
    std::unique_ptr<QWebEngineProfile> profile(createShellProfile());
    QWebEngineProfile* shared = profile.get();
    auto form = std::make_unique<TForm1>(FormServices{[shared] { return new WebBrowser(shared); },
                                                      ServerSettings(), PresetPassword::read});
    // Ended from outside, the window closes without waiting on anyone, values restored.
    QObject::connect(&sessionEnd, &SessionEnd::ended, form.get(), Application::guarded([&] {
        form->closeWithoutAsking();
        QCoreApplication::quit();
    }));
    showMaximised(*form);
    const int status = app.exec();

    // Pages go before their profile, and the profile gets a turn of the loop to write cookies.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    profile.reset();
    return status;
}
