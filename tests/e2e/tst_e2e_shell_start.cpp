// SPDX-License-Identifier: MIT
// The shell program itself, started as anyone could start it: nothing on its command line or in
// its environment may steer its engine, and it still opens the start page. --help and --version
// answer; a second start hands over to the running shell; as root, the sandbox switch is named.
#include "ShellHome.h"
#include "demo/DemoServer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// A loopback port nothing listens on right now.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

bool somethingListensOn(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(5000);
}

} // namespace

class TestE2eShellStart : public QObject {
    Q_OBJECT
private slots:
    void engineSwitchesFromOutsideOpenNoDebuggingPort_data();
    void engineSwitchesFromOutsideOpenNoDebuggingPort();
    void helpAndVersionAnswerAndEnd_data();
    void helpAndVersionAnswerAndEnd();
    void aSecondStartBringsTheWindowForwardAndEnds();
    void aSocketLeftByACrashDoesNotBlockTheNextStart();
    void asRootWithoutTheSandboxSwitchItSaysHowToStart();
};

void TestE2eShellStart::engineSwitchesFromOutsideOpenNoDebuggingPort_data() {
    // Each way on its own, as the engine lets one of them override the others. %1: the port.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::newRow("the engine's switches on the command line")
        << QStringList{"--webEngineArgs", "--remote-debugging-port=%1"} << QString() << QString();
    QTest::newRow("QTWEBENGINE_CHROMIUM_FLAGS") << QStringList{} << "QTWEBENGINE_CHROMIUM_FLAGS"
                                                << "--remote-debugging-port=%1";
    QTest::newRow("QTWEBENGINE_REMOTE_DEBUGGING") << QStringList{} << "QTWEBENGINE_REMOTE_DEBUGGING"
                                                  << "127.0.0.1:%1";
}

void TestE2eShellStart::engineSwitchesFromOutsideOpenNoDebuggingPort() {
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    QVERIFY(home.isValid());
    const quint16 port = freePort();
    QVERIFY(port);

    home.environment().remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    home.environment().remove(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"));
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    if (!variable.isEmpty())
        home.environment().insert(variable, value.arg(port));
    for (QString& argument : arguments)
        argument = argument.arg(port);

    const auto shell = home.start(arguments, QProcess::MergedChannels);
    QVERIFY2(shell->waitForStarted(), qPrintable(shell->errorString()));

    // The start page arrives; by then the engine has long started whatever it was told to.
    const bool startPageAsked = waitForStartPageOrEnd(server, *shell);
    const bool stillRunning = shell->state() == QProcess::Running;
    const bool debuggingPortOpen = somethingListensOn(port);
    endShell(*shell);
    const QString output = QString::fromLocal8Bit(shell->readAll());

    QVERIFY2(startPageAsked && stillRunning, qPrintable(output));
    QVERIFY2(!debuggingPortOpen, qPrintable(output));
    QVERIFY2(!output.contains(QLatin1String("DevTools listening")), qPrintable(output));
}

void TestE2eShellStart::helpAndVersionAnswerAndEnd_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("answer"); // a pattern for the whole of standard output
    QTest::newRow("--help") << QStringList{"--help"} << "(?s)^Usage: tiku-shell\\n.*--version.*$";
    QTest::newRow("-h") << QStringList{"-h"} << "(?s)^Usage: tiku-shell\\n.*$";
    QTest::newRow("--version") << QStringList{"--version"} << "^tiku-shell \\d+\\.\\d+\\.\\d+\\n$";
    QTest::newRow("--help among others")
        << QStringList{"-platform", "xcb", "--help"} << "(?s)^Usage: tiku-shell\\n.*$";
}

// They answer without a window: no start page is asked for.
void TestE2eShellStart::helpAndVersionAnswerAndEnd() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    const auto shell = home.start(arguments);
    QVERIFY2(shell->waitForStarted(), qPrintable(shell->errorString()));
    const bool ended = shell->waitForFinished(20000);
    endShell(*shell);
    QVERIFY(ended);
    QCOMPARE(shell->exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell->exitCode(), 0);
    const QString output = QString::fromUtf8(shell->readAllStandardOutput());
    QVERIFY2(QRegularExpression(answer).match(output).hasMatch(), qPrintable(output));
    QCOMPARE(startPageRequests(server), 0);
}

void TestE2eShellStart::aSecondStartBringsTheWindowForwardAndEnds() {
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    const auto first = home.start();
    QVERIFY(QTest::qWaitFor([&] { return startPageRequests(server) == 1; }, 60000));

    const auto second = home.start();
    QVERIFY(second->waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(second->readAllStandardError());
    QCOMPARE(second->exitCode(), 0);
    // Said once the running shell had answered.
    QVERIFY2(said.contains(QLatin1String("already running; its window was brought forward")),
             qPrintable(said));
    QTest::qWait(1000);
    QCOMPARE(startPageRequests(server), 1);
    QCOMPARE(first->state(), QProcess::Running);
    endShell(*first);
}

void TestE2eShellStart::aSocketLeftByACrashDoesNotBlockTheNextStart() {
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    const auto crashed = home.start();
    QVERIFY(QTest::qWaitFor([&] { return startPageRequests(server) == 1; }, 60000));
    QCOMPARE(::kill(pid_t(crashed->processId()), SIGKILL), 0);
    QVERIFY(crashed->waitForFinished(20000));
    // What the crash left behind.
    const QStringList left =
        QDir(home.runtimeFolder()).entryList({QStringLiteral("tiku-shell-*")}, QDir::System);
    QVERIFY2(!left.isEmpty(), qPrintable(left.join(' ')));

    const auto next = home.start();
    QVERIFY(QTest::qWaitFor([&] { return startPageRequests(server) == 2; }, 60000));
    QCOMPARE(next->state(), QProcess::Running);
    // It listens in the crashed one's place: a start after it hands over.
    const auto another = home.start();
    QVERIFY(another->waitForFinished(30000));
    QCOMPARE(another->exitCode(), 0);
    QCOMPARE(startPageRequests(server), 2);
    endShell(*next);
}

void TestE2eShellStart::asRootWithoutTheSandboxSwitchItSaysHowToStart() {
    if (::geteuid() != 0)
        QSKIP("runs only as root: the engine's sandbox refuses root alone");
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    home.environment().remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    const auto shell = home.start();
    QVERIFY2(shell->waitForStarted(), qPrintable(shell->errorString()));
    QString said;
    const bool told = QTest::qWaitFor(
        [&] {
            said += QString::fromLocal8Bit(shell->readAllStandardError());
            return said.contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1")) ||
                   shell->state() == QProcess::NotRunning;
        },
        30000);
    // The same words wait in a box, which keeps the program until the user closes it.
    const bool waitsOnTheBox = shell->state() == QProcess::Running;
    endShell(*shell);
    QVERIFY2(told && said.contains(QLatin1String("root")), qPrintable(said));
    QVERIFY(waitsOnTheBox);
    QCOMPARE(startPageRequests(server), 0);
}

QTEST_GUILESS_MAIN(TestE2eShellStart)
#include "tst_e2e_shell_start.moc"
