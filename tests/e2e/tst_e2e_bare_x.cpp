// SPDX-License-Identifier: MIT
#include "BareXServer.h"
#include "ShellHome.h"
#include "demo/DemoServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUrlQuery>

// The real shell program, started as from a terminal on an X server of the test's own that has no
// window manager, against the demo server.
class TestBareX : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fillsTheScreenWithoutAWindowManager_data();
    void fillsTheScreenWithoutAWindowManager();
    void printsOnlyItsOwnLines_data();
    void printsOnlyItsOwnLines();

private:
    struct Run {
        QRect window;      // where the window was once the start page had loaded
        QStringList lines; // everything it wrote to the terminal, stdout and stderr
        QString failure;   // why the run did not get that far
    };
    // Starts the shell with `environment` added, waits for the start page's load beacon, looks
    // at the window, then closes it as a person does and collects its output. Without
    // `runtimeFolder` it has no XDG_RUNTIME_DIR.
    Run runShell(BareXServer& x, const QProcessEnvironment& environment, bool runtimeFolder = true);

    static constexpr QSize kScreen{1280, 800};
};

void TestBareX::init() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed (Debian package xvfb)");
}

TestBareX::Run TestBareX::runShell(BareXServer& x, const QProcessEnvironment& environment,
                                   bool runtimeFolder) {
    Run run;
    DemoServer server;
    if (!server.listen()) {
        run.failure = server.errorString();
        return run;
    }
    ShellHome home(server);
    QProcessEnvironment& env = home.environment();
    for (const char* name : {"QT_LOGGING_RULES", "QT_MESSAGE_PATTERN", "QTWEBENGINE_CHROMIUM_FLAGS",
                             "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    // Qt's fallback for a missing runtime folder lies in the temporary folder: one of the test's.
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QString()));
    if (!runtimeFolder)
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No keyring: the shell says so in a line of its own.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    env.insert(environment);

    const auto shell = home.start({}, QProcess::MergedChannels);
    const bool loaded = QTest::qWaitFor(
        [&] {
            for (const RecordedRequest& request : server.requests())
                if (request.path == QLatin1String("/quillnet/beacon") &&
                    QUrlQuery(request.query)
                            .queryItemValue(QStringLiteral("page"), QUrl::FullyDecoded) ==
                        QLatin1String("/quillnet/"))
                    return true;
            return shell->state() == QProcess::NotRunning;
        },
        60000);
    const xcb_window_t window = x.findWindow("tiku-shell");
    run.window = window ? x.geometry(window) : QRect();
    if (!loaded || shell->state() == QProcess::NotRunning)
        run.failure = QStringLiteral("the start page did not load");
    else if (!window)
        run.failure = QStringLiteral("no window of class tiku-shell is shown");
    else
        x.closeWindow(window);
    if (!shell->waitForFinished(30000)) {
        run.failure = QStringLiteral("the shell did not end when its window was closed");
        shell->kill();
        shell->waitForFinished();
    }
    for (const QString& line : QString::fromLocal8Bit(shell->readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            run.lines << line;
    return run;
}

void TestBareX::fillsTheScreenWithoutAWindowManager_data() {
    QTest::addColumn<bool>("managerClaimed");
    QTest::addColumn<bool>("coversScreen");
    QTest::newRow("no window manager") << false << true;
    // One that says it maximises windows is left to do so (this one never does).
    QTest::newRow("a window manager that maximises") << true << false;
}

void TestBareX::fillsTheScreenWithoutAWindowManager() {
    QFETCH(bool, managerClaimed);
    QFETCH(bool, coversScreen);
    BareXServer x(kScreen);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    if (managerClaimed)
        x.claimWindowManager();
    const Run run = runShell(x, {});
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure + '\n' + run.lines.join('\n')));
    if (coversScreen)
        QCOMPARE(run.window, QRect(QPoint(0, 0), kScreen));
    else
        QVERIFY2(
            run.window.width() < kScreen.width() && run.window.height() < kScreen.height(),
            qPrintable(QStringLiteral("%1x%2").arg(run.window.width()).arg(run.window.height())));
}

void TestBareX::printsOnlyItsOwnLines_data() {
    QTest::addColumn<QString>("loggingRules");
    QTest::addColumn<bool>("runtimeFolder"); // the session's XDG_RUNTIME_DIR
    QTest::addColumn<bool>("engineDump");
    QTest::newRow("as installed") << QString() << true << false;
    // Whoever asks for the engine's report gets it (Qt 6.4's engine writes it as information,
    // 6.8's as debug output).
    QTest::newRow("engine report asked for") << "qt.webenginecontext=true" << true << true;
    // The shell's socket lives there: Qt's word that it is missing is for the user to see.
    QTest::newRow("no runtime folder") << QString() << false << false;
}

void TestBareX::printsOnlyItsOwnLines() {
    QFETCH(QString, loggingRules);
    QFETCH(bool, runtimeFolder);
    QFETCH(bool, engineDump);
    BareXServer x(kScreen);
    QVERIFY2(x.error().isEmpty(), qPrintable(x.error()));
    QProcessEnvironment environment;
    if (!loggingRules.isEmpty())
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    const Run run = runShell(x, environment, runtimeFolder);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure + '\n' + run.lines.join('\n')));
    QStringList others;
    for (const QString& line : run.lines)
        if (!line.startsWith(QLatin1String("tiku-shell: ")) &&
            (runtimeFolder || !line.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR "
                                                             "not set, defaulting to "))))
            others << line;
    if (!runtimeFolder)
        QVERIFY2(run.lines.join('\n').contains(QLatin1String("XDG_RUNTIME_DIR not set")),
                 qPrintable(run.lines.join('\n')));
    if (engineDump)
        QVERIFY2(others.contains(QStringLiteral("qt.webenginecontext: ")),
                 qPrintable(run.lines.join('\n')));
    else
        QVERIFY2(others.isEmpty(), qPrintable(others.join('\n')));
}

QTEST_GUILESS_MAIN(TestBareX)
#include "tst_e2e_bare_x.moc"
