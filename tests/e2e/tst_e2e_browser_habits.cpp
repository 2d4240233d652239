// SPDX-License-Identifier: MIT
// What a desktop browser window does beyond the question bank's own needs: printing, a stopped
// renderer, keyboard habits, and a burst of pop-ups.
#include "E2eMain.h"
#include "ScriptedPrintDialog.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/FindBar.h"
#include "browser/PagePrinter.h"
#include "ui/controls/StatusBar.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <csignal>

class TestE2eBrowserHabits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void printingAPageAsksThenPrints_data();
    void printingAPageAsksThenPrints();
    void cancellingThePrintDialogPrintsNothing();
    void aPrintLoopGetsOneDialogAndTheWindowStillCloses();
    void aStoppedRendererSaysSoAndReloadsOnF5();
    void reloadKeys_data();
    void reloadKeys();
    void backAndForwardKeysFollowTheToolbar();
    void backKeyFollowsTheTabInView();
    void findBarFindsAndEscapeClosesIt();
    void zoomKeys();
    void aBurstOfPopupsGetsATabEachAndClosingFreesThem();

private:
    QWidget* pageSurface(ShellFixture& shell) { return shell.mainBrowser()->view()->focusProxy(); }

    ShellSite site;
    QTemporaryDir output;
};

void TestE2eBrowserHabits::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eBrowserHabits::printingAPageAsksThenPrints_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("window.print() from the page") << false;
    QTest::newRow("Ctrl+P") << true;
}

void TestE2eBrowserHabits::printingAPageAsksThenPrints() {
    QFETCH(bool, byKeyboard);
    const QString pdf = output.filePath(byKeyboard ? "keys.pdf" : "page.pdf");
    ScriptedPrintDialog dialog(pdf);
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QVERIFY(ShellFixture::loadAndWait(main, [&] {
        main->Navigate(
            QStringLiteral("http://%1/quillnet/print.html").arg(site.server.hostAndPort()));
    }));
    QSignalSpy printed(main->printer(), &PagePrinter::finished);
    if (byKeyboard) {
        main->view()->setFocus();
        QTest::keyClick(pageSurface(shell), Qt::Key_P, Qt::ControlModifier);
    } else {
        ShellFixture::clickElement(main, QStringLiteral("print-button"));
    }
    QVERIFY(printed.wait(30000));
    QCOMPARE(dialog.asked, 1);
    QCOMPARE(printed.first().first().toBool(), true);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.contains("/Type /Page"));
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eBrowserHabits::cancellingThePrintDialogPrintsNothing() {
    ScriptedPrintDialog dialog; // the user cancels
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QVERIFY(!main->printer()->print());
    QCOMPARE(dialog.asked, 1);
    QVERIFY(!main->printer()->isPrinting());
}

void TestE2eBrowserHabits::aPrintLoopGetsOneDialogAndTheWindowStillCloses() {
    ShellFixture shell(site);
    ScriptedPrintDialog dialog;
    // The page's loop may end before its first print reaches the shell, or while the dialog is
    // open, or only once it has closed (a print can wait for the dialog, as in browsers): its
    // last beacon is watched for from the start, and each order passes.
    bool loopEnded = false;
    QEventLoop* openDialog = nullptr;
    QObject listener;
    connect(&site.server, &DemoServer::requestReceived, &listener, [&](const RecordedRequest& r) {
        if (r.path == QLatin1String("/quillnet/beacon") &&
            r.query.startsWith(QLatin1String("runaway=print&done=300"))) {
            loopEnded = true;
            if (openDialog)
                openDialog->quit();
        }
    });
    // The dialog stays open, running its own loop as a real one does, until the page has made all
    // its calls; a person would then cancel it.
    dialog.answer = [&](const PdfMaker&, const QString&, QWidget*) -> std::optional<PrintSettings> {
        if (dialog.asked > 1)
            return std::nullopt; // a second dialog: already wrong, and not left open
        QEventLoop dialogLoop;
        openDialog = &dialogLoop;
        QTimer::singleShot(60000, &dialogLoop, &QEventLoop::quit);
        if (!loopEnded)
            dialogLoop.exec();
        openDialog = nullptr;
        return std::nullopt;
    };
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/runaway.html?kind=print&n=300")));
    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("start-runaway"));
    QTRY_VERIFY_WITH_TIMEOUT(loopEnded, 70000);
    QTRY_COMPARE(dialog.asked, 1);
    // What the page asked for while the dialog was open was dropped, not kept for later.
    (void)ShellFixture::runJavaScript(shell.mainBrowser(), QStringLiteral("1"));
    QCOMPARE(dialog.asked, 1);
    QVERIFY(shell.closeWindow());
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eBrowserHabits::aStoppedRendererSaysSoAndReloadsOnF5() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QVERIFY(!main->crashNotice()); // made only when needed
    const qint64 renderer = main->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    QSignalSpy stopped(main->page(), &QWebEnginePage::renderProcessTerminated);
    // The renderer is this test's own grandchild process.
    QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
    QVERIFY(stopped.wait(20000));
    QVERIFY(main->crashNotice()->isVisible());
    QVERIFY(!main->Busy());
    QCOMPARE(shell.form->controls().StatusBar1->panelText(0), QStringLiteral("  完毕"));
    QVERIFY(shell.errors.isEmpty());

    site.server.clearRequests();
    main->view()->setFocus();
    QVERIFY(
        ShellFixture::loadAndWait(main, [&] { QTest::keyClick(shell.form.get(), Qt::Key_F5); }));
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/")));
    QVERIFY(!main->crashNotice()->isVisible());
    QCOMPARE(shell.pageNames(), QStringList{"jasfirst"}); // the shell itself carried on
}

void TestE2eBrowserHabits::reloadKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F5") << int(Qt::Key_F5) << 0;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier);
}

void TestE2eBrowserHabits::reloadKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    site.server.clearRequests();
    main->view()->setFocus();
    QVERIFY(ShellFixture::loadAndWait(main, [&] {
        QTest::keyClick(pageSurface(shell), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }));
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/")));
}

void TestE2eBrowserHabits::backAndForwardKeysFollowTheToolbar() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    // Nowhere to go yet: the keys do what the disabled buttons do, nothing, and no error.
    main->view()->setFocus();
    QTest::keyClick(pageSurface(shell), Qt::Key_Left, Qt::AltModifier);
    QTest::qWait(200);
    QVERIFY(shell.errors.isEmpty());
    QVERIFY(ShellFixture::loadAndWait(main, [&] {
        main->Navigate(
            QStringLiteral("http://%1/quillnet/papers.html").arg(site.server.hostAndPort()));
    }));
    QTRY_VERIFY(shell.form->controls().btn_back->isEnabled());
    QVERIFY(ShellFixture::loadAndWait(
        main, [&] { QTest::keyClick(pageSurface(shell), Qt::Key_Left, Qt::AltModifier); }));
    QCOMPARE(main->page()->url().path(), QStringLiteral("/quillnet/"));
    QTRY_VERIFY(shell.form->controls().btn_prov->isEnabled());
    QVERIFY(ShellFixture::loadAndWait(
        main, [&] { QTest::keyClick(pageSurface(shell), Qt::Key_Right, Qt::AltModifier); }));
    QCOMPARE(main->page()->url().path(), QStringLiteral("/quillnet/papers.html"));
}

// The main tab, out of view, gains a page to go back to; the pop-up in view has none, so the key
// does nothing there, as its disabled button would.
void TestE2eBrowserHabits::backKeyFollowsTheTabInView() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    ShellFixture::clickElement(main, QStringLiteral("open-popup"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 2, 20000);
    WebBrowser* popup = shell.browserOf(1);
    QVERIFY(ShellFixture::waitIdle(popup));
    QCOMPARE(shell.pages()->ActivePage(), shell.pages()->Pages(1));
    QVERIFY(ShellFixture::loadAndWait(
        main, [&] { main->Navigate(shell.siteUrl("/quillnet/papers.html")); }));
    QTRY_VERIFY(shell.form->controls().btn_back->isEnabled());

    popup->view()->setFocus();
    QTest::keyClick(popup->view()->focusProxy(), Qt::Key_Left, Qt::AltModifier);
    QTest::qWait(300);
    QCOMPARE(shell.errors, QStringList());
    QVERIFY(!shell.form->controls().btn_back->isEnabled());
    QCOMPARE(popup->page()->url().path(), QStringLiteral("/quillnet/popup.html"));
    QCOMPARE(main->page()->url().path(), QStringLiteral("/quillnet/papers.html"));
}

void TestE2eBrowserHabits::findBarFindsAndEscapeClosesIt() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    main->view()->setFocus();
    QTest::keyClick(pageSurface(shell), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(main->findBar() && main->findBar()->isVisible());
    FindBar* bar = main->findBar();
    QTest::keyClicks(bar->field(), QStringLiteral("Unit")); // in the latest papers list
    QTRY_VERIFY_WITH_TIMEOUT(bar->result()->text().contains(QLatin1Char('/')), 10000);
    QVERIFY(!bar->result()->text().startsWith(QLatin1String("0/")));
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
}

void TestE2eBrowserHabits::zoomKeys() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    main->view()->setFocus();
    QWidget* surface = pageSurface(shell);
    QTest::keyClick(surface, Qt::Key_Plus, Qt::ControlModifier);
    QTRY_COMPARE(main->view()->zoomFactor(), 1.1);
    QTest::keyClick(surface, Qt::Key_Equal, Qt::ControlModifier);
    QTRY_COMPARE(main->view()->zoomFactor(), 1.25);
    QTest::keyClick(surface, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(surface, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(surface, Qt::Key_Minus, Qt::ControlModifier);
    QTRY_COMPARE(main->view()->zoomFactor(), 0.9);
    QTest::keyClick(surface, Qt::Key_0, Qt::ControlModifier);
    QTRY_COMPARE(main->view()->zoomFactor(), 1.0);
    // Ctrl+wheel: a notch up zooms in, as in any browser.
    const QPointF at(100, 100);
    QWheelEvent wheel(at, surface->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    QTRY_VERIFY(main->view()->zoomFactor() > 1.0);
}

void TestE2eBrowserHabits::aBurstOfPopupsGetsATabEachAndClosingFreesThem() {
    constexpr int burst = 100;
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    main->Navigate(QStringLiteral("http://%1/quillnet/batch.html?n=%2&auto=1")
                       .arg(site.server.hostAndPort())
                       .arg(burst));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), burst + 1, 120000);
    QCOMPARE(shell.pages()->ActivePage()->Name(), QStringLiteral("jasfirst%1").arg(burst));
    QList<QPointer<WebBrowser>> popups;
    QList<QPointer<QWebEnginePage>> pages;
    for (int i = 1; i <= burst; ++i) {
        popups << shell.browserOf(i);
        pages << shell.browserOf(i)->page();
    }
    // Every pop-up's page really came from the site.server.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            int served = 0;
            for (const RecordedRequest& r : site.server.requests())
                served += r.path == QLatin1String("/quillnet/popup.html");
            return served >= burst;
        }(),
        120000);
    // Close them all, each with a double-click on its tab, the last one first.
    for (int i = burst; i >= 1; --i) {
        shell.pages()->setActivePage(shell.pages()->Pages(i));
        shell.doubleClickTab(i);
    }
    // Each tab goes once its page agreed to close.
    QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames(), QStringList{"jasfirst"}, 60000);
    for (int i = 0; i < burst; ++i) {
        QVERIFY(popups[i].isNull());
        QVERIFY(pages[i].isNull());
    }
    QVERIFY(shell.errors.isEmpty());
}

TIKU_E2E_MAIN(TestE2eBrowserHabits)
#include "tst_e2e_browser_habits.moc"
