// SPDX-License-Identifier: MIT
// The ways the program is ended from outside arrive as one signal, from the event loop.
#include "app/SessionEnd.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <private/qguiapplication_p.h>

class TestSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void endingSignalsArriveThroughTheEventLoop_data();
    void endingSignalsArriveThroughTheEventLoop();
    void theHandlerNeverBlocksAndKeepsErrno();
    void theSessionManagersRequestSavesAndEndsNothing();
    void theSessionsEndEndsTheProgramOnce();
};

void TestSessionEnd::endingSignalsArriveThroughTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestSessionEnd::endingSignalsArriveThroughTheEventLoop() {
    QFETCH(int, signal);
    SessionEnd end;
    QSignalSpy ended(&end, &SessionEnd::ended);
    // Without the handler this would end the test program.
    QCOMPARE(::raise(signal), 0);
    // Nothing runs inside the signal handler: it arrives once the event loop turns.
    QCOMPARE(ended.count(), 0);
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), signal);
}

// More signals than the socket holds bytes: a blocking write would hang in the handler, and a
// failed one would leave its errno to the interrupted code.
void TestSessionEnd::theHandlerNeverBlocksAndKeepsErrno() {
    SessionEnd end;
    QSignalSpy ended(&end, &SessionEnd::ended);
    for (int i = 0; i < 300000; ++i) {
        errno = EDOM;
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(errno, EDOM);
    }
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.count(), 1);
}

// As at a log-out (which may be cancelled) or a saved session.
void TestSessionEnd::theSessionManagersRequestSavesAndEndsNothing() {
    SessionEnd end;
    QSignalSpy saving(&end, &SessionEnd::saving);
    QSignalSpy ended(&end, &SessionEnd::ended);
    QGuiApplicationPrivate::instance()->commitData();
    QCOMPARE(saving.count(), 1);
    QTest::qWait(50);
    QCOMPARE(ended.count(), 0);
}

// The session manager's end of the session tells the application to quit, with this event.
void TestSessionEnd::theSessionsEndEndsTheProgramOnce() {
    SessionEnd end;
    QSignalSpy ended(&end, &SessionEnd::ended);
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), 0);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    QCOMPARE(::raise(SIGTERM), 0);
    QTest::qWait(100);
    QCOMPARE(ended.count(), 1);
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
