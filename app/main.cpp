// SPDX-License-Identifier: MIT
#include "app/Application.h"
#include "app/ApplicationArguments.h"
#include "app/ChineseFont.h"
#include "app/CommandLineAnswers.h"
#include "app/EngineEnvironment.h"
#include "app/EngineQuiet.h"
#include "app/InputMethodPlugin.h"
#include "app/MaximisedWindow.h"
#include "app/QtTranslations.h"
#include "app/SandboxCheck.h"
#include "app/SceneRendererChoice.h"
#include "app/SessionEnd.h"
#include "app/SingleShell.h"
#include "app/StartRefusal.h"
#include "browser/BrowserProfile.h"
#include "browser/HiddenViewBuffers.h"
#include "browser/WebBrowser.h"
#include "browser/downloads/DownloadsClosing.h"
#include "config/PresetPassword.h"
#include "ui/Unit1.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>
#include <QWebEngineProfile>
#include <memory>

int main(int argc, char** argv) {
    if (const auto status = answerCommandLine(argc, argv))
        return *status;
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
    ChineseFont::warnWhenMissing();
    checkHiddenViewBuffers();
    // The form's font is a Windows face; fall back on faces that carry Latin and CJK glyphs.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    app.setWindowIcon(QIcon(QStringLiteral(":/res/mainicon.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("tiku-shell"));
    if (!sandboxCanRun())
        return 1;
    SingleShell single;
    switch (single.claim()) {
    case SingleShell::Claim::HandedOver:
        QTextStream(stderr) << "tiku-shell: already running; its window was brought forward\n";
        return 0;
    case SingleShell::Claim::NotAnswered:
        refuseStart(QStringLiteral("题库窗口正在启动，请稍候再试"), single.reason());
        return 1;
    case SingleShell::Claim::Refused:
        refuseStart(single.reason());
        return 1;
    case SingleShell::Claim::First:
        break;
    }

    // Watching from before the first page is asked for; what arrives waits for the event loop,
    // or for the loop of a box that the window's creation shows.
    SessionEnd sessionEnd;
    std::unique_ptr<QWebEngineProfile> profile(createShellProfile());
    QWebEngineProfile* shared = profile.get();
    std::unique_ptr<TForm1> form;
    bool endedEarly = false;
    // Saved for the session manager, the print header and footer are as the shell found them;
    // the window stays.
    QObject::connect(&sessionEnd, &SessionEnd::saving, &app, Application::guarded([&] {
        if (form)
            form->restorePageSetupQuietly();
    }));
    // Ended from outside, the window closes without waiting on anyone, values restored; every
    // loop ends, a box's too.
    QObject::connect(&sessionEnd, &SessionEnd::ended, &app, Application::guarded([&] {
        endedEarly = !form;
        if (form && form->isVisible())
            form->closeWithoutAsking();
        QCoreApplication::exit(0);
    }));
    form = std::make_unique<TForm1>(FormServices{
        [shared] { return new WebBrowser(shared); }, ServerSettings(), PresetPassword::read,
        [shared](QWidget* parent, bool ask) {
            return settleDownloadsBeforeClose(shared, parent, ask);
        }});
    if (const auto notice = InputMethodPlugin::missing()) {
        QTextStream(stderr) << notice->line << "\n";
        form->sayInStatusLine(notice->statusLine);
    }
    QObject::connect(&single, &SingleShell::forwardRequested, form.get(),
                     Application::guarded([&] { bringForward(*form); }));
    int status = 0;
    if (endedEarly) {
        form->closeWithoutAsking();
    } else {
        showMaximised(*form);
        status = app.exec();
    }

    // Pages go before their profile, and the profile gets a turn of the loop to write cookies.
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    profile.reset();
    return status;
}
