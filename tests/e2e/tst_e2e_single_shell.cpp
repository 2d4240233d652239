// SPDX-License-Identifier: MIT
// The shell program started again and again on one profile, as a user double-clicking an icon
// does: however the starts race, and whatever state the running shell is in, one shell runs, and
// every other start ends handing over (0) or saying why (1).
#include "ShellStarts.h"
#include "demo/DemoServer.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QTest>
#include <csignal>
#include <memory>
#include <vector>

namespace {

// Long enough for a start to wait out an answer and its box, with the first shell starting
// beside it on a small machine.
constexpr int kStartEndsMs = 120000;

int running(const std::vector<std::unique_ptr<QProcess>>& shells) {
    int count = 0;
    for (const auto& shell : shells)
        count += shell->state() != QProcess::NotRunning;
    return count;
}

} // namespace

class TestE2eSingleShell : public QObject {
    Q_OBJECT
private slots:
    void racedStartsLeaveOneShell_data();
    void racedStartsLeaveOneShell();
    void aShellThatListensButNeverAnswersIsNotReplaced();
    void aStoppedShellIsNotReplaced_data();
    void aStoppedShellIsNotReplaced();
};

void TestE2eSingleShell::racedStartsLeaveOneShell_data() {
    QTest::addColumn<int>("starts");
    QTest::newRow("2 starts") << 2;
    QTest::newRow("3 starts") << 3;
    QTest::newRow("5 starts") << 5;
}

void TestE2eSingleShell::racedStartsLeaveOneShell() {
    QFETCH(int, starts);
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    QVERIFY(home.isValid());

    std::vector<std::unique_ptr<QProcess>> shells;
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    for (int i = 0; i < starts; ++i)
        shells.push_back(home.start());
    const qint64 startedWithin = sinceFirst.elapsed();
    for (const auto& shell : shells)
        QVERIFY2(shell->waitForStarted(), qPrintable(shell->errorString()));

    const bool othersEnded = QTest::qWaitFor([&] { return running(shells) <= 1; }, kStartEndsMs);
    const bool startPageOnce =
        QTest::qWaitFor([&] { return startPageRequests(server) >= 1; }, 60000);
    QString said;
    int handedOver = 0;
    for (const auto& shell : shells) {
        if (shell->state() != QProcess::NotRunning)
            continue;
        const StartEnd end = endOf(*shell);
        said += end.said;
        QVERIFY2(end.handedOver() || end.toldStarting(), qPrintable(end.said));
        handedOver += end.handedOver();
    }
    // The one left is the shell: a start after it hands over.
    const auto later = home.start();
    const bool laterEnded = later->waitForFinished(kStartEndsMs);
    const StartEnd laterEnd = endOf(*later);
    for (const auto& shell : shells)
        endShell(*shell);

    QVERIFY2(othersEnded && running(shells) == 0, qPrintable(said));
    QVERIFY2(startPageOnce, qPrintable(said));
    QVERIFY2(laterEnded && laterEnd.handedOver(), qPrintable(laterEnd.said));
    QCOMPARE(startPageRequests(server), 1);
    qInfo("%d starts within %lld ms: %d handed over, %d told to wait", starts, startedWithin,
          handedOver, starts - 1 - handedOver);
}

// A program that holds the profile's lock and listens, as a shell between taking the lock and
// running its event loop does, and never answers: a start waits, then gives up.
void TestE2eSingleShell::aShellThatListensButNeverAnswersIsNotReplaced() {
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    QVERIFY(QDir().mkpath(profileFolder(home)));
    QLockFile lock(profileLock(home));
    QVERIFY(lock.tryLock(0));
    const QString socket = shellSocketIn(home, home.runtimeFolder());
    FakeShellSocket silent(socket, true);
    QVERIFY(silent.isListening());

    const auto start = home.start();
    QVERIFY(start->waitForStarted());
    // It asked, and was left waiting.
    QVERIFY(QTest::qWaitFor([&] { return connectionsOn(socket) >= 1; }, 30000));
    QVERIFY(start->waitForFinished(kStartEndsMs));
    const StartEnd end = endOf(*start);
    QVERIFY2(end.toldStarting(), qPrintable(end.said));
    QCOMPARE(startPageRequests(server), 0);
    QVERIFY(QFileInfo(socket).exists());
}

void TestE2eSingleShell::aStoppedShellIsNotReplaced_data() {
    QTest::addColumn<bool>("continuedWhileAsked"); // else only once the start has given up
    QTest::newRow("continued while a start waits") << true;
    QTest::newRow("continued after the start gave up") << false;
}

void TestE2eSingleShell::aStoppedShellIsNotReplaced() {
    QFETCH(bool, continuedWhileAsked);
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    const auto first = home.start();
    QVERIFY(QTest::qWaitFor([&] { return startPageRequests(server) == 1; }, 60000));
    const QString socket = shellSocketIn(home, home.runtimeFolder());
    QVERIFY2(QFileInfo(socket).exists(), qPrintable(socket));
    const pid_t pid = pid_t(first->processId());
    QCOMPARE(::kill(pid, SIGSTOP), 0);

    const auto second = home.start();
    QVERIFY(second->waitForStarted());
    const bool asked = QTest::qWaitFor([&] { return connectionsOn(socket) >= 1; }, 30000);
    if (continuedWhileAsked)
        ::kill(pid, SIGCONT);
    const bool ended = second->waitForFinished(kStartEndsMs);
    const StartEnd end = endOf(*second);
    if (!continuedWhileAsked)
        ::kill(pid, SIGCONT);

    const auto third = home.start();
    const bool thirdEnded = third->waitForFinished(kStartEndsMs);
    const StartEnd thirdEnd = endOf(*third);
    const bool firstRuns = first->state() == QProcess::Running;
    endShell(*first);

    QVERIFY(asked);
    QVERIFY2(ended, qPrintable(end.said));
    if (continuedWhileAsked)
        QVERIFY2(end.handedOver() || end.toldStarting(), qPrintable(end.said));
    else
        QVERIFY2(end.toldStarting(), qPrintable(end.said));
    QVERIFY2(thirdEnded && thirdEnd.handedOver(), qPrintable(thirdEnd.said));
    QVERIFY(firstRuns);
    QCOMPARE(startPageRequests(server), 1);
}

QTEST_GUILESS_MAIN(TestE2eSingleShell)
#include "tst_e2e_single_shell.moc"
