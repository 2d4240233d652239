// SPDX-License-Identifier: MIT
// The keys of a tabbed browser on the real engine, typed while the focus is inside a page: the
// engine sees every key first, so these show that the shell's keys still reach the shell, and
// that the page never gets the menu key. Also what each tab tells of the page it holds.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"

#include <QMenu>
#include <QUrlQuery>

namespace {
constexpr char kBatchPage[] = "/quillnet/batch.html?n=2&auto=1";
} // namespace

class TestE2eTabHabits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabsTellTheirPagesTitleAndAddress();
    void keysSwitchTabsFromInsideAPage();
    void ctrlWClosesPopupsAndNeverTheMainTab();
    void pagesCloseTheirPopupsButNeverTheMainTab_data();
    void pagesCloseTheirPopupsButNeverTheMainTab();
    void theKeysWorkWhileTypingInAField();
    void menuKeysOpenTheShellsMenuNotThePages_data();
    void menuKeysOpenTheShellsMenuNotThePages();

private:
    // A key as the windowing system delivers it: to the window, then to its focus widget.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(shell->form->windowHandle(), key, modifiers);
    }
    int activeIndex() const { return shell->pages()->indexOf(shell->pages()->ActivePage()); }
    // What the site was asked for by the main tab's page (the batch page, its parts, its beacon).
    QStringList requestsOfTheMainTab() const;
    // Whether the keyboard focus is inside the page of the tab in view.
    bool focusInActivePage() const {
        QWidget* focus = QApplication::focusWidget();
        return focus && shell->browserOf(activeIndex())->isAncestorOf(focus);
    }

    ShellSite site;
    std::unique_ptr<ShellFixture> shell;
};

void TestE2eTabHabits::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

// The shell on the batch page, which has opened two pop-ups; the last one is in view. Each page
// tells the site it loaded a moment after its load; the site has heard all three before a case
// starts, so what it hears later is the case's own.
void TestE2eTabHabits::init() {
    shell = std::make_unique<ShellFixture>(site);
    QVERIFY(shell->activateWindow());
    QVERIFY(shell->openBatchOfPopups(2));
    QCOMPARE(activeIndex(), 2);
    QTRY_VERIFY(focusInActivePage());
    for (const char* page :
         {kBatchPage, "/quillnet/popup.html?q=101&n=0", "/quillnet/popup.html?q=102&n=1"})
        QVERIFY2(shell->waitForRequest([&](const RecordedRequest& r) {
            return r.path == QLatin1String("/quillnet/beacon") &&
                   QUrlQuery(r.query).queryItemValue("page", QUrl::FullyDecoded) ==
                       QLatin1String(page);
        }),
                 page);
    site.server.clearRequests();
}

QStringList TestE2eTabHabits::requestsOfTheMainTab() const {
    const QString mainPage = shell->siteUrl(QLatin1String(kBatchPage));
    QStringList found;
    for (const RecordedRequest& r : site.server.requests()) {
        const QString url = r.path + (r.query.isEmpty() ? QString() : "?" + r.query);
        if (url == QLatin1String(kBatchPage) || r.header("Referer") == mainPage.toUtf8() ||
            QUrlQuery(r.query).queryItemValue("page", QUrl::FullyDecoded) ==
                QLatin1String(kBatchPage))
            found << QString::fromLatin1(r.method) + " " + url;
    }
    return found;
}

void TestE2eTabHabits::cleanup() {
    shell.reset();
}

void TestE2eTabHabits::tabsTellTheirPagesTitleAndAddress() {
    const QStringList expectedPages{
        QStringLiteral("/quillnet/batch.html?n=2&auto=1"),
        QStringLiteral("/quillnet/popup.html?q=101&n=0"),
        QStringLiteral("/quillnet/popup.html?q=102&n=1"),
    };
    for (int i = 0; i < 3; ++i) {
        QWebEnginePage* page = shell->browserOf(i)->page();
        const QString address = shell->siteUrl(expectedPages[i]);
        QTRY_COMPARE(page->url().toString(), address);
        QVERIFY(!page->title().isEmpty());
        QTRY_COMPARE(shell->pages()->Pages(i)->Hint(), page->title() + "\n" + address);
    }
    QCOMPARE(shell->pages()->Pages(0)->Caption(), QStringLiteral("主界面"));
    QCOMPARE(shell->pages()->Pages(1)->Caption(), QStringLiteral("双击关闭"));

    // A new page in a tab: its hint follows.
    WebBrowser* popup = shell->browserOf(1);
    QVERIFY(ShellFixture::loadAndWait(
        popup, [&] { popup->Navigate(shell->siteUrl(QStringLiteral("/quillnet/papers.html"))); }));
    QTRY_COMPARE(shell->pages()->Pages(1)->Hint(),
                 popup->page()->title() + "\n" + shell->siteUrl("/quillnet/papers.html"));
    QCOMPARE(shell->pages()->Pages(1)->Caption(), QStringLiteral("双击关闭"));
    QVERIFY(shell->errors.isEmpty());
}

void TestE2eTabHabits::keysSwitchTabsFromInsideAPage() {
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Step steps[] = {
        {Qt::Key_Tab, ctrl, 0},          // from the last tab round to the first
        {Qt::Key_PageDown, ctrl, 1},     //
        {Qt::Key_Backtab, ctrlShift, 0}, // Ctrl+Shift+Tab, as X delivers it
        {Qt::Key_PageUp, ctrl, 2},       // from the first round to the last
        {Qt::Key_Tab, ctrlShift, 1},     //
        {Qt::Key_PageDown, ctrl, 2},     //
    };
    for (const Step& step : steps) {
        type(step.key, step.modifiers);
        QCOMPARE(activeIndex(), step.expected);
        // The keyboard goes on inside the page that came into view.
        QTRY_VERIFY(focusInActivePage());
    }
    QCOMPARE(shell->pages()->PageCount(), 3);
    QVERIFY(shell->errors.isEmpty());
}

void TestE2eTabHabits::ctrlWClosesPopupsAndNeverTheMainTab() {
    QPointer<WebBrowser> last = shell->browserOf(2);
    type(Qt::Key_W, Qt::ControlModifier);
    // The page is asked first (it may hold unsaved work), so the tab goes once it agreed.
    QTRY_COMPARE(shell->pageNames(), (QStringList{"jasfirst", "jasfirst1"}));
    QVERIFY(last.isNull());
    QCOMPARE(activeIndex(), 0); // the closed tab was the last: the first comes into view
    QTRY_VERIFY(focusInActivePage());

    // On the main tab Ctrl+W does what the double-click does there: nothing.
    type(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(shell->pageNames(), (QStringList{"jasfirst", "jasfirst1"}));
    type(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(activeIndex(), 1);
    QTRY_VERIFY(focusInActivePage());
    type(Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(shell->pageNames(), QStringList{"jasfirst"});
    type(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(shell->pageNames(), QStringList{"jasfirst"});
    // The main tab's page was left alone: not reloaded, nothing asked of the server.
    QTest::qWait(300);
    QCOMPARE(requestsOfTheMainTab(), QStringList());
    QCOMPARE(shell->mainBrowser()->page()->url(), QUrl(shell->siteUrl(QLatin1String(kBatchPage))));
    QVERIFY(shell->errors.isEmpty());
}

void TestE2eTabHabits::pagesCloseTheirPopupsButNeverTheMainTab_data() {
    QTest::addColumn<int>("tab");         // where the scripts run
    QTest::addColumn<QString>("opening"); // a pop-up it opens first, keeping its handle
                                          // (%OTHER%: the same server under another site's name)
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the pop-up's own close button")
        << 2 << QString() << QStringLiteral("document.getElementById('close-popup').click(); 1")
        << QStringList{"jasfirst", "jasfirst1"};
    QTest::newRow("its opener, through its handle")
        << 0 << QStringLiteral("window.kept = window.open('/quillnet/popup.html?q=101'); 1")
        << QStringLiteral("window.kept.close(); 1")
        << QStringList{"jasfirst", "jasfirst1", "jasfirst2"};
    QTest::newRow("its opener, a pop-up of another site")
        << 0 << QStringLiteral("window.kept = window.open('%OTHER%/quillnet/popup.html?q=101'); 1")
        << QStringLiteral("window.kept.close(); 1")
        << QStringList{"jasfirst", "jasfirst1", "jasfirst2"};
    QTest::newRow("the main tab's own window.close()")
        << 0 << QString() << QStringLiteral("window.close(); 1")
        << QStringList{"jasfirst", "jasfirst1", "jasfirst2"};
}

void TestE2eTabHabits::pagesCloseTheirPopupsButNeverTheMainTab() {
    QFETCH(int, tab);
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    QFETCH(QStringList, left);
    if (!opening.isEmpty()) {
        QUrl other(shell->siteUrl(QStringLiteral("/")));
        other.setHost(QStringLiteral("localhost"));
        opening.replace(QStringLiteral("%OTHER%"), other.toString(QUrl::RemovePath));
        QCOMPARE(ShellFixture::runJavaScript(shell->browserOf(tab), opening).toInt(), 1);
        QTRY_COMPARE(shell->pageNames().size(), 4);
        QVERIFY(ShellFixture::waitIdle(shell->browserOf(3)));
    }
    QCOMPARE(ShellFixture::runJavaScript(shell->browserOf(tab), closing).toInt(), 1);
    QTRY_COMPARE(shell->pageNames(), left);
    // What stays is left alone: the main tab neither closed nor reloaded.
    QTest::qWait(500);
    QCOMPARE(shell->pageNames(), left);
    QCOMPARE(shell->mainBrowser()->page()->url(), QUrl(shell->siteUrl(QLatin1String(kBatchPage))));
    QVERIFY(shell->errors.isEmpty());
}

void TestE2eTabHabits::theKeysWorkWhileTypingInAField() {
    WebBrowser* popup = shell->browserOf(2);
    QVERIFY(ShellFixture::loadAndWait(
        popup, [&] { popup->Navigate(shell->siteUrl(QStringLiteral("/quillnet/"))); }));
    QVERIFY(ShellFixture::waitIdle(popup));
    ShellFixture::runJavaScript(popup,
                                QStringLiteral("document.getElementById('search-input').focus()"));
    const QString field = QStringLiteral("document.getElementById('search-input').value");
    type(Qt::Key_A);
    type(Qt::Key_B);
    QCOMPARE(ShellFixture::waitForScriptValue(popup, field, QStringLiteral("ab")),
             QVariant(QStringLiteral("ab")));

    type(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(activeIndex(), 0);
    type(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(activeIndex(), 2);
    QTRY_VERIFY(focusInActivePage());
    // The field kept what was typed, and got none of the keys that switched the tabs.
    QCOMPARE(ShellFixture::runJavaScript(popup, field), QVariant(QStringLiteral("ab")));
    QPointer<WebBrowser> closing = popup;
    type(Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(shell->pageNames(), (QStringList{"jasfirst", "jasfirst1"}));
    QVERIFY(closing.isNull());
    QVERIFY(shell->errors.isEmpty());
}

void TestE2eTabHabits::menuKeysOpenTheShellsMenuNotThePages_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("the menu key") << int(Qt::Key_Menu) << 0;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestE2eTabHabits::menuKeysOpenTheShellsMenuNotThePages() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WebBrowser* popup = shell->browserOf(2);
    // The page counts the context menus and notes the keys it is given.
    ShellFixture::runJavaScript(
        popup,
        QStringLiteral("window.menus = 0; window.keys = [];"
                       "document.addEventListener('contextmenu', () => ++window.menus);"
                       "document.addEventListener('keydown', e => window.keys.push(e.key));"));
    // A key the shell does not take reaches the page: the page does listen.
    type(Qt::Key_A);
    const QString keys = QStringLiteral("window.keys.join(' ')");
    QCOMPARE(ShellFixture::waitForScriptValue(popup, keys, QStringLiteral("a")),
             QVariant(QStringLiteral("a")));

    QMenu* menu = shell->form->rightPopup();
    type(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), menu); // and no menu of the engine's
    const QWidget* page = shell->pages()->ActivePage();
    QVERIFY(QRect(page->mapToGlobal(QPoint(0, 0)), page->size()).contains(menu->pos()));
    menu->close();
    QTest::qWait(300);
    QCOMPARE(ShellFixture::runJavaScript(popup, QStringLiteral("window.menus")).toInt(), 0);
    // The page may see a modifier go down, never the key that opened the menu.
    const QString seen = ShellFixture::runJavaScript(popup, keys).toString();
    QVERIFY2(!seen.contains(QLatin1String("ContextMenu")) && !seen.contains(QLatin1String("F10")),
             qPrintable(seen));
    QVERIFY(shell->errors.isEmpty());
}

TIKU_E2E_MAIN(TestE2eTabHabits)
#include "tst_e2e_tab_habits.moc"
