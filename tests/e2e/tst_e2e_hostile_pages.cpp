// SPDX-License-Identifier: MIT
// Pages that raise dialog after dialog: they can be stopped, and the window still closes.
#include "E2eMain.h"
#include "ScriptedDialogs.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "printing/Registry.h"
#include "tests/common/ScriptDialogOnScreen.h"

#include <QDir>
#include <QFile>

#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <csignal>

class TestE2eHostilePages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void runawayDialogsCanBeStopped_data();
    void runawayDialogsCanBeStopped();
    void aStoppedPageCannotKeepTheUserFromLeaving();
    void closingTheWindowClosesARunawayDialogAndTheWindow_data();
    void closingTheWindowClosesARunawayDialogAndTheWindow();
    void aCloseThatDoesNotHappenLeavesDialogsOn();

private:
    // The answers the runaway page reported once it had raised all its dialogs.
    std::optional<QString> reportedAnswers(ShellFixture& shell, const QString& kind) {
        const auto done = shell.waitForBeacon(QStringLiteral("runaway=%1&done=").arg(kind));
        if (!done)
            return std::nullopt;
        return done->queryItemValue(QStringLiteral("answers"), QUrl::FullyDecoded);
    }

    ShellSite site;
};

void TestE2eHostilePages::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eHostilePages::runawayDialogsCanBeStopped_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stop");       // whether the user ticks the box when it is offered
    QTest::addColumn<QString>("offered"); // for each dialog shown, whether it offered the box
    QTest::addColumn<QString>("answers"); // what the page got, the four calls in turn
    QTest::newRow("alert, stopped") << "alert" << true << "01"
                                    << "undefined,undefined,undefined,undefined";
    QTest::newRow("confirm, stopped") << "confirm" << true << "01"
                                      << "true,true,false,false";
    QTest::newRow("prompt, stopped") << "prompt" << true << "01"
                                     << "李明,李明,null,null";
    QTest::newRow("confirm, never stopped") << "confirm" << false << "0111"
                                            << "true,true,true,true";
}

void TestE2eHostilePages::runawayDialogsCanBeStopped() {
    QFETCH(QString, kind);
    QFETCH(bool, stop);
    QFETCH(QString, offered);
    QFETCH(QString, answers);
    ScriptedDialogs dialogs;
    dialogs.stopWhenOffered = stop;
    dialogs.confirmAnswer = true;
    dialogs.promptAnswer = QStringLiteral("李明");
    ShellFixture shell(site);
    const QString page = QStringLiteral("/quillnet/runaway.html?kind=%1&n=4&auto=1").arg(kind);
    const auto offers = [&](qsizetype from) {
        QString flags;
        for (qsizetype i = from; i < dialogs.calls.size(); ++i)
            flags += dialogs.calls[i].offeredStop ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    };

    QVERIFY(shell.openInMainTab(page));
    QCOMPARE(reportedAnswers(shell, kind), std::optional<QString>(answers));
    QCOMPARE(dialogs.kinds(), QStringList(offered.size(), kind));
    QCOMPARE(offers(0), offered);

    // A new document of the page may ask again, and is offered the box afresh.
    site.server.clearRequests();
    const qsizetype before = dialogs.calls.size();
    QVERIFY(shell.openInMainTab(page));
    QCOMPARE(reportedAnswers(shell, kind), std::optional<QString>(answers));
    QCOMPARE(offers(before), offered);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eHostilePages::aStoppedPageCannotKeepTheUserFromLeaving() {
    ScriptedDialogs dialogs;
    dialogs.stopWhenOffered = true;
    dialogs.confirmAnswer = false; // were the user asked whether to leave, they would stay
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/runaway.html?kind=alert&n=3&guard=1")));
    // A click: the engine asks before leaving only a page the user has touched.
    ShellFixture::clickElement(main, QStringLiteral("start-runaway"));
    QCOMPARE(reportedAnswers(shell, QStringLiteral("alert")),
             std::optional<QString>(QStringLiteral("undefined,undefined,undefined")));
    QCOMPARE(dialogs.kinds(), (QStringList{"alert", "alert"}));

    main->Navigate(shell.siteUrl(QStringLiteral("/quillnet/papers.html")));
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/papers.html")));
    QCOMPARE(dialogs.kinds(), (QStringList{"alert", "alert"}));
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eHostilePages::closingTheWindowClosesARunawayDialogAndTheWindow_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("alert") << "alert";
    QTest::newRow("confirm") << "confirm";
    QTest::newRow("prompt") << "prompt";
}

// The real boxes, answered by a "user" on a timer, since each box runs its own loop. The page
// raises them without end; the third one is left open and the window closed as the window
// manager closes it.
void TestE2eHostilePages::closingTheWindowClosesARunawayDialogAndTheWindow() {
    QFETCH(QString, kind);
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/runaway.html?kind=%1").arg(kind)));
    WebBrowser* main = shell.mainBrowser();
    const qint64 renderer = main->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    // A renderer busy in an endless script may not end with its page, and a later page of the
    // same site could be given to it.
    const auto endRenderer = qScopeGuard([renderer] { ::kill(pid_t(renderer), SIGKILL); });
    QWindow* window = shell.form->windowHandle();

    int boxes = 0;
    QPointer<QDialog> last;
    bool closeSent = false;
    int boxesAfterClose = 0;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        QDialog* box = openScriptDialog();
        if (closeSent) {
            if (box) {
                // The close did not end the storm: end it here, so the test can report it.
                ++boxesAfterClose;
                ::kill(pid_t(renderer), SIGKILL);
                box->reject();
            }
            return;
        }
        if (!box || box == last)
            return;
        last = box;
        ++boxes;
        if (boxes < 3) {
            box->accept();
            return;
        }
        closeSent = true;
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window);
    });
    user.start(20);
    ShellFixture::clickElement(main, QStringLiteral("start-runaway"));
    QTRY_VERIFY_WITH_TIMEOUT(closeSent, 30000);
    // The page goes on raising dialogs: a hundred more are answered with no box shown.
    QVERIFY(shell.waitForRequest(
        [](const RecordedRequest& r) { return r.query.contains(QLatin1String("reached=100")); }));
    // The window goes once its pages have been asked; the busy page's answer comes when the
    // engine gives up waiting on its script.
    QTRY_VERIFY_WITH_TIMEOUT(!shell.form->isVisible(), 20000);
    user.stop();
    QCOMPARE(boxesAfterClose, 0);
    QVERIFY(!openScriptDialog());
    QCOMPARE(boxes, 3);
    QVERIFY(shell.errors.isEmpty());
}

// The window is closed over a confirm box, and the close then fails (the page setup cannot be
// written back, which keeps the window open once): the page's next confirm is shown and its
// answer reaches the page.
void TestE2eHostilePages::aCloseThatDoesNotHappenLeavesDialogsOn() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/runaway.html?kind=confirm&n=1")));
    WebBrowser* main = shell.mainBrowser();
    // A folder in the store's place: nothing can be written there.
    const QString hive = Registry::hivePath();
    QVERIFY(QFile::remove(hive));
    QVERIFY(QDir().mkpath(hive));
    const auto restoreHive = qScopeGuard([hive] { QDir(hive).removeRecursively(); });

    bool closeSent = false;
    bool accept = false;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        QDialog* box = openScriptDialog();
        if (!box)
            return;
        if (accept) {
            box->accept();
            if (auto* message = qobject_cast<QMessageBox*>(box))
                message->button(QMessageBox::Ok)->click();
            return;
        }
        if (!closeSent) {
            closeSent = true;
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                shell.form->windowHandle());
        }
    });
    user.start(20);
    ShellFixture::clickElement(main, QStringLiteral("start-runaway"));
    QCOMPARE(reportedAnswers(shell, QStringLiteral("confirm")), std::optional<QString>("false"));
    QTRY_VERIFY_WITH_TIMEOUT(!shell.errors.isEmpty(), 20000);
    QVERIFY(shell.form->isVisible());

    site.server.clearRequests();
    accept = true;
    ShellFixture::clickElement(main, QStringLiteral("start-runaway"));
    QCOMPARE(reportedAnswers(shell, QStringLiteral("confirm")), std::optional<QString>("true"));
}

TIKU_E2E_MAIN(TestE2eHostilePages)
#include "tst_e2e_hostile_pages.moc"
