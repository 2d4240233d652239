// SPDX-License-Identifier: MIT
// Back, forward, the status line and the right-click menu on the real engine and demo site.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "ui/controls/StatusBar.h"

#include <QMenu>
#include <QWindow>

class TestE2eNavigation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void backAndForwardFollowTheHistory();
    void thePopupComingIntoViewAfterTheMainTabNavigatedHasNoBack();
    void rightPressOverAPageOpensTheShellMenuOnly();

private:
    ShellSite site;
};

void TestE2eNavigation::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eNavigation::backAndForwardFollowTheHistory() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    const Ui::TForm1& ui = shell.form->controls();
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QTRY_COMPARE_WITH_TIMEOUT(ui.StatusBar1->panelText(0), QStringLiteral("  完毕"), 20000);
    QVERIFY(!ui.btn_back->isEnabled());

    QVERIFY(ShellFixture::loadAndWait(
        main, [&] { ShellFixture::clickElement(main, QStringLiteral("link-papers")); }));
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/papers.html")));
    QTRY_VERIFY_WITH_TIMEOUT(ui.btn_back->isEnabled(), 10000);
    QVERIFY(!ui.btn_prov->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(ui.StatusBar1->panelText(0), QStringLiteral("  完毕"), 20000);

    QVERIFY(
        ShellFixture::loadAndWait(main, [&] { QTest::mouseClick(ui.btn_back, Qt::LeftButton); }));
    QCOMPARE(main->page()->url().path(), QStringLiteral("/quillnet/"));
    QTRY_VERIFY_WITH_TIMEOUT(ui.btn_prov->isEnabled(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!ui.btn_back->isEnabled(), 10000);

    QVERIFY(
        ShellFixture::loadAndWait(main, [&] { QTest::mouseClick(ui.btn_prov, Qt::LeftButton); }));
    QCOMPARE(main->page()->url().path(), QStringLiteral("/quillnet/papers.html"));
    QTRY_COMPARE_WITH_TIMEOUT(ui.StatusBar1->panelText(0), QStringLiteral("  完毕"), 20000);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eNavigation::thePopupComingIntoViewAfterTheMainTabNavigatedHasNoBack() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    const Ui::TForm1& ui = shell.form->controls();
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    ShellFixture::runJavaScript(main, QStringLiteral("window.open('/quillnet/popup.html?q=101')"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 2, 20000);
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/popup.html")));
    QVERIFY(ShellFixture::waitIdle(shell.browserOf(1)));
    const auto clickTab = [&](int index) {
        QTest::mouseClick(shell.pages()->tabRow(), Qt::LeftButton, {},
                          shell.pages()->tabRect(index).center());
    };

    clickTab(0);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/papers.html")));
    QTRY_VERIFY_WITH_TIMEOUT(ui.btn_back->isEnabled(), 10000);
    clickTab(1);
    QCOMPARE(shell.pages()->ActivePage()->Name(), QStringLiteral("jasfirst1"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui.btn_back->isEnabled(), 10000);
    QVERIFY(!ui.btn_prov->isEnabled());
    // And the main tab, back in view, can go back again.
    clickTab(0);
    QTRY_VERIFY_WITH_TIMEOUT(ui.btn_back->isEnabled(), 10000);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eNavigation::rightPressOverAPageOpensTheShellMenuOnly() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    // The page records every press and context-menu request that reaches it. A click stays on
    // the page, so the record survives wherever the point falls with the system's fonts (on a
    // link, a click would load another document).
    ShellFixture::runJavaScript(
        main,
        QStringLiteral("window.seen = [];"
                       "for (const t of ['mousedown', 'mouseup', 'contextmenu'])"
                       "  document.addEventListener(t, e => window.seen.push(t + e.button), true);"
                       "document.addEventListener('click', e => e.preventDefault(), true);"));
    QWidget* surface = main->view()->focusProxy();
    const QPoint at(120, 80);
    // Through the window, as the windowing system delivers a press and its release.
    QWindow* window = shell.form->windowHandle();
    const QPoint inWindow = surface->mapTo(shell.form.get(), at);
    QTest::mousePress(window, Qt::RightButton, {}, inWindow);
    QMenu* menu = shell.form->rightPopup();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), surface->mapToGlobal(at));
    QTest::mouseRelease(window, Qt::RightButton, {}, inWindow);
    QTest::qWait(300); // let anything the engine might do arrive
    // No other menu of any kind is open, and the page saw nothing of the press.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w != menu)
            QVERIFY2(!w->isVisible(), "the engine opened a context menu of its own");
    menu->hide();
    // Compared as a variant, so that a record gone with its document fails too.
    QCOMPARE(ShellFixture::runJavaScript(main, QStringLiteral("window.seen.join(',')")),
             QVariant(QString()));
    // A left click still reaches the page.
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
    QTRY_COMPARE(
        ShellFixture::runJavaScript(main, QStringLiteral("window.seen.join(',')")).toString(),
        QStringLiteral("mousedown0,mouseup0"));
}

TIKU_E2E_MAIN(TestE2eNavigation)
#include "tst_e2e_navigation.moc"
