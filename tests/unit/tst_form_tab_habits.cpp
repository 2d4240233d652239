// SPDX-License-Identifier: MIT
// What the window does as every tabbed browser does, on fake browsers: keys that switch and
// close tabs and open the menu, focus that follows the tab in view, and tabs that tell which page
// they hold.
#include "FormFixture.h"

#include <QAccessible>
#include <QMenu>
#include <QPointer>

namespace {
const QStringList kThreeTabs{"jasfirst", "jasfirst1", "jasfirst2"};
}

class TestFormTabHabits : public QObject {
    Q_OBJECT
private slots:
    void keysSwitchTabsAndWrapAround_data();
    void keysSwitchTabsAndWrapAround();
    void ctrlWClosesOnlyAPopupTab_data();
    void ctrlWClosesOnlyAPopupTab();
    void menuKeysOpenTheShellMenuAtThePage_data();
    void menuKeysOpenTheShellMenuAtThePage();
    void focusGoesIntoThePageOfTheTabInView();
    void tabsTellTheirPagesTitleAndAddress_data();
    void tabsTellTheirPagesTitleAndAddress();
    void theTabListHasANameOfItsOwn();

private:
    // A shown, active window with the main tab and two pop-ups, the last one in view.
    static void showWithTwoPopups(FormFixture& f) {
        f.form->show();
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        f.openPopup();
        f.openPopup();
        QCOMPARE(f.pageNames(), kThreeTabs);
    }
    // A key as typed while the focus is in the page in view.
    static void typeInPage(FormFixture& f, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus, f.pages()->ActivePage()->firstControl());
        QTest::keyClick(focus, key, modifiers);
    }
};

void TestFormTabHabits::keysSwitchTabsAndWrapAround_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    const int ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab: the next tab") << int(Qt::Key_Tab) << ctrl << 0 << 1;
    QTest::newRow("Ctrl+Tab on the last: the first") << int(Qt::Key_Tab) << ctrl << 2 << 0;
    QTest::newRow("Ctrl+PgDn: the next tab") << int(Qt::Key_PageDown) << ctrl << 1 << 2;
    QTest::newRow("Ctrl+PgDn on the last: the first") << int(Qt::Key_PageDown) << ctrl << 2 << 0;
    QTest::newRow("Ctrl+Shift+Tab: the previous tab") << int(Qt::Key_Tab) << ctrlShift << 2 << 1;
    QTest::newRow("Ctrl+Shift+Tab as Backtab") << int(Qt::Key_Backtab) << ctrlShift << 1 << 0;
    QTest::newRow("Ctrl+Shift+Tab on the first: the last")
        << int(Qt::Key_Backtab) << ctrlShift << 0 << 2;
    QTest::newRow("Ctrl+PgUp: the previous tab") << int(Qt::Key_PageUp) << ctrl << 1 << 0;
    QTest::newRow("Ctrl+PgUp on the first: the last") << int(Qt::Key_PageUp) << ctrl << 0 << 2;
    QTest::newRow("PgDn alone is the page's") << int(Qt::Key_PageDown) << 0 << 1 << 1;
}

void TestFormTabHabits::keysSwitchTabsAndWrapAround() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, start);
    QFETCH(int, expected);
    FormFixture f;
    showWithTwoPopups(f);
    f.pages()->setActivePage(f.pages()->Pages(start));
    typeInPage(f, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.pages()->indexOf(f.pages()->ActivePage()), expected);
    QCOMPARE(f.pageNames(), kThreeTabs);
    // The keyboard goes on in the page that came into view.
    QCOMPARE(QApplication::focusWidget(), f.browserOf(expected));
}

void TestFormTabHabits::ctrlWClosesOnlyAPopupTab_data() {
    QTest::addColumn<int>("inView");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("active");
    QTest::newRow("a pop-up: the next tab comes into view")
        << 1 << QStringList{"jasfirst", "jasfirst2"} << "jasfirst2";
    QTest::newRow("the last pop-up: the first tab comes into view")
        << 2 << QStringList{"jasfirst", "jasfirst1"} << "jasfirst";
    QTest::newRow("the main tab is never closed") << 0 << kThreeTabs << "jasfirst";
}

void TestFormTabHabits::ctrlWClosesOnlyAPopupTab() {
    QFETCH(int, inView);
    QFETCH(QStringList, remaining);
    QFETCH(QString, active);
    FormFixture f;
    showWithTwoPopups(f);
    f.pages()->setActivePage(f.pages()->Pages(inView));
    typeInPage(f, Qt::Key_W, Qt::ControlModifier);
    FormFixture::deliverCloseAnswers();
    QCOMPARE(f.pageNames(), remaining);
    QCOMPARE(f.activeName(), active);
    QCOMPARE(QApplication::focusWidget(), f.activeBrowser());
    QVERIFY(f.errors.isEmpty());
    // Again on what is left: pop-ups go one by one, and the main tab stays.
    for (int i = 0; i < 3; ++i) {
        typeInPage(f, Qt::Key_W, Qt::ControlModifier);
        FormFixture::deliverCloseAnswers();
    }
    QVERIFY(f.pageNames().contains(QStringLiteral("jasfirst")));
}

void TestFormTabHabits::menuKeysOpenTheShellMenuAtThePage_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("the menu key") << int(Qt::Key_Menu) << 0;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestFormTabHabits::menuKeysOpenTheShellMenuAtThePage() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FormFixture f;
    showWithTwoPopups(f);
    f.pages()->setActivePage(f.pages()->Pages(1));
    QMenu* menu = f.form->rightPopup();
    QVERIFY(!menu->isVisible());
    typeInPage(f, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    const QWidget* page = f.pages()->ActivePage();
    QVERIFY(QRect(page->mapToGlobal(QPoint(0, 0)), page->size()).contains(menu->pos()));
    // The same items as the right-click menu, as the toolbar state has them.
    QCOMPARE(menu->actions().size(), 3);
    menu->close();
    QVERIFY(f.errors.isEmpty());
}

void TestFormTabHabits::focusGoesIntoThePageOfTheTabInView() {
    FormFixture f;
    showWithTwoPopups(f);
    // A new pop-up comes into view with the focus in it.
    QCOMPARE(QApplication::focusWidget(), f.browserOf(2));
    // A click on a tab brings its page, and the focus, with it.
    f.clickTab(1);
    QCOMPARE(QApplication::focusWidget(), f.browserOf(1));
    // A double-click closes it; the focus goes to the page that comes into view.
    f.doubleClickTab(1);
    QCOMPARE(f.activeName(), QStringLiteral("jasfirst2"));
    QCOMPARE(QApplication::focusWidget(), f.activeBrowser());
    // A fresh main tab takes it too.
    f.form->createselfweb(QStringLiteral("http://qb.test/again"));
    QCOMPARE(QApplication::focusWidget(), f.mainBrowser());
    // On the tab row the focus stays, so that its arrow keys go on from tab to tab.
    QWidget* row = f.pages()->tabRow();
    row->setFocus(Qt::TabFocusReason);
    const int start = f.pages()->indexOf(f.pages()->ActivePage());
    QTest::keyClick(row, Qt::Key_Right);
    QTest::keyClick(row, Qt::Key_Right);
    QCOMPARE(f.pages()->indexOf(f.pages()->ActivePage()), (start + 2) % f.pages()->PageCount());
    QCOMPARE(QApplication::focusWidget(), row);
}

void TestFormTabHabits::tabsTellTheirPagesTitleAndAddress_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("hint");
    QTest::newRow("title and address") << "试题预览"
                                       << "http://qb.test/quillnet/popup.html?q=101"
                                       << "试题预览\nhttp://qb.test/quillnet/popup.html?q=101";
    QTest::newRow("no title yet") << ""
                                  << "http://qb.test/quillnet/popup.html?q=102"
                                  << "http://qb.test/quillnet/popup.html?q=102";
    QTest::newRow("no address") << "试题预览"
                                << ""
                                << "试题预览";
    QTest::newRow("nothing") << ""
                             << ""
                             << "";
}

void TestFormTabHabits::tabsTellTheirPagesTitleAndAddress() {
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QString, hint);
    FormFixture f;
    f.openPopup();
    f.openPopup();
    f.mainBrowser()->titleChange(QStringLiteral("澜屿题库"), QStringLiteral("http://qb.test/"));
    f.browserOf(1)->titleChange(QStringLiteral("earlier"), QStringLiteral("http://qb.test/e"));
    f.browserOf(1)->titleChange(title, url);

    // Each tab its own page's; the captions stay what the tab rules made them.
    QCOMPARE(f.pages()->Pages(1)->Hint(), hint);
    QCOMPARE(f.pages()->Pages(0)->Hint(), QStringLiteral("澜屿题库\nhttp://qb.test/"));
    QCOMPARE(f.pages()->Pages(2)->Hint(), QString());
    QCOMPARE(f.pages()->Pages(0)->Caption(), QStringLiteral("主界面"));
    QCOMPARE(f.pages()->Pages(1)->Caption(), QStringLiteral("双击关闭"));
    QAccessibleInterface* tab =
        QAccessible::queryAccessibleInterface(f.pages()->tabRow())->child(1);
    QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("双击关闭"));
    QCOMPARE(tab->text(QAccessible::Description), hint);
    QVERIFY(f.errors.isEmpty());
}

void TestFormTabHabits::theTabListHasANameOfItsOwn() {
    FormFixture f;
    f.openPopup();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.pages()->tabRow());
    QCOMPARE(list->role(), QAccessible::PageTabList);
    for (int i : {0, 1}) {
        f.pages()->setActivePage(f.pages()->Pages(i));
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("标签页"));
    }
}

QTEST_MAIN(TestFormTabHabits)
#include "tst_form_tab_habits.moc"
