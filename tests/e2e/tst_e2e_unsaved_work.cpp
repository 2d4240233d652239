// SPDX-License-Identifier: MIT
// A page with unsaved work (the demo's question editor, which guards its draft with a
// beforeunload handler) is asked before its tab or the window closes, and before F5 reloads it:
// the user may stay, and the draft is still there to be saved.
#include "E2eMain.h"
#include "ScriptedDialogs.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "printing/Registry.h"

#include <QUrlQuery>

namespace {

const QString kDraft = QStringLiteral("draft of question 7");
const QString kHeaderKey = QStringLiteral("SoftWare/Microsoft/Internet Explorer/PageSetup/header");

QString storedHeader() {
    return QSettings(Registry::hivePath(), QSettings::IniFormat).value(kHeaderKey).toString();
}

} // namespace

class TestE2eUnsavedWork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void closingTheWindowAsksThePage_data();
    void closingTheWindowAsksThePage();
    void aRefusedCloseUnloadsNoPage_data();
    void aRefusedCloseUnloadsNoPage();
    void doubleClickingAPopupAsksItsPage_data();
    void doubleClickingAPopupAsksItsPage();
    void aPopupClosedByScriptAsksOnce_data();
    void aPopupClosedByScriptAsksOnce();
    void reloadingAsksInChinese_data();
    void reloadingAsksInChinese();

private:
    // Types the draft into the editor as a person does, which lets the page ask before leaving.
    static bool typeDraft(WebBrowser* browser);
    // Saves the draft with the page's own button; true once the server received it.
    bool saveDraft(ShellFixture& shell, WebBrowser* browser);
    static bool wasAskedToLeave(const ScriptedDialogs& dialogs);
    // The pages whose pagehide or unload handler told the server they were left, once each.
    QStringList leftPages(const QString& event) const;

    ShellSite site;
};

void TestE2eUnsavedWork::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

bool TestE2eUnsavedWork::typeDraft(WebBrowser* browser) {
    if (!ShellFixture::waitIdle(browser))
        return false;
    ShellFixture::clickElement(browser, QStringLiteral("compose-stem"));
    QTest::keyClicks(browser->view()->focusProxy(), kDraft);
    return ShellFixture::waitForScriptValue(
               browser, QStringLiteral("document.getElementById('compose-stem').value"), kDraft) ==
           kDraft;
}

bool TestE2eUnsavedWork::saveDraft(ShellFixture& shell, WebBrowser* browser) {
    ShellFixture::clickElement(browser, QStringLiteral("compose-save"));
    return bool(shell.waitForRequest([](const RecordedRequest& r) {
        return r.method == "POST" && r.path == QLatin1String("/quillnet/compose") &&
               r.body.contains("draft+of+question+7");
    }));
}

bool TestE2eUnsavedWork::wasAskedToLeave(const ScriptedDialogs& dialogs) {
    return QTest::qWaitFor(
        [&] {
            for (const ScriptedDialogs::Call& call : dialogs.calls)
                if (call.kind == QLatin1String("confirm") &&
                    call.text == QStringLiteral("要离开此页吗？您所做的更改可能不会保存。"))
                    return true;
            return false;
        },
        20000);
}

QStringList TestE2eUnsavedWork::leftPages(const QString& event) const {
    QStringList pages;
    for (const RecordedRequest& r : site.server.requests()) {
        const QUrlQuery query(r.query);
        if (r.path == QLatin1String("/quillnet/beacon") && query.hasQueryItem("left") &&
            query.queryItemValue("event") == event)
            pages << query.queryItemValue("left", QUrl::FullyDecoded);
    }
    pages.sort();
    return pages;
}

void TestE2eUnsavedWork::closingTheWindowAsksThePage_data() {
    QTest::addColumn<bool>("leave");
    QTest::newRow("the user leaves") << true;
    QTest::newRow("the user stays") << false;
}

void TestE2eUnsavedWork::closingTheWindowAsksThePage() {
    QFETCH(bool, leave);
    ScriptedDialogs dialogs;
    dialogs.confirmAnswer = leave;
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    // A pop-up without unsaved work is asked too, and agrees without a word.
    QVERIFY(shell.openPopupFromMainTab(QStringLiteral("open-popup")));
    shell.pages()->setActivePage(shell.form->mainSheet());
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/compose.html")));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(typeDraft(main));

    shell.form->close();
    QVERIFY(wasAskedToLeave(dialogs));
    QCOMPARE(dialogs.kinds(), QStringList{"confirm"});
    if (leave) {
        QTRY_VERIFY_WITH_TIMEOUT(!shell.form->isVisible(), 20000);
        QCOMPARE(storedHeader(), QStringLiteral("&w&b页码，&p/&P"));
        return;
    }
    // The window stays open, still printing without a header, and the draft can be saved.
    QVERIFY(saveDraft(shell, main));
    QVERIFY(shell.form->isVisible());
    QCOMPARE(storedHeader(), QString());
    QCOMPARE(shell.pageNames(), (QStringList{"jasfirst", "jasfirst1"}));
    // Saved, the page has nothing left to lose: the next close asks nothing.
    QVERIFY(shell.closeWindow());
    QCOMPARE(dialogs.kinds(), QStringList{"confirm"});
    QCOMPARE(storedHeader(), QStringLiteral("&w&b页码，&p/&P"));
}

void TestE2eUnsavedWork::aRefusedCloseUnloadsNoPage_data() {
    QTest::addColumn<bool>("leave");
    QTest::newRow("the user stays") << false;
    QTest::newRow("the user leaves") << true;
}

// Clean pages before the one that asks, and one after it: none of them is unloaded until every
// page agreed, and then all of them are.
void TestE2eUnsavedWork::aRefusedCloseUnloadsNoPage() {
    QFETCH(bool, leave);
    ScriptedDialogs dialogs;
    dialogs.confirmAnswer = leave;
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    // The start page, and the pop-ups it opens, tell the server when they are left.
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/?leave-beacons=1")));
    for (const char* button : {"open-popup", "open-compose", "open-popup"}) {
        const int before = shell.pages()->PageCount();
        shell.pages()->setActivePage(shell.form->mainSheet());
        ShellFixture::clickElement(main, QLatin1String(button));
        QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), before + 1, 20000);
        QVERIFY(ShellFixture::waitIdle(shell.browserOf(before)));
    }
    WebBrowser* compose = shell.browserOf(2);
    shell.pages()->setActivePage(shell.pages()->Pages(2));
    QVERIFY(typeDraft(compose));
    site.server.clearRequests();
    const QStringList allPages = {"/quillnet/?leave-beacons=1", "/quillnet/compose.html",
                                  "/quillnet/popup.html?q=101", "/quillnet/popup.html?q=101"};

    shell.form->close();
    QVERIFY(wasAskedToLeave(dialogs));
    if (leave) {
        QTRY_VERIFY_WITH_TIMEOUT(!shell.form->isVisible(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(leftPages("unload"), allPages, 20000);
        QCOMPARE(leftPages("pagehide"), allPages);
        // Asked once: the close that follows the answer does not ask again.
        QCOMPARE(dialogs.kinds(), QStringList{"confirm"});
        return;
    }
    // What the pages sent after the answer arrives before the draft is saved.
    QVERIFY(saveDraft(shell, compose));
    QCOMPARE(leftPages("pagehide"), QStringList());
    QCOMPARE(leftPages("unload"), QStringList());
    QVERIFY(shell.form->isVisible());
    QCOMPARE(shell.pageNames(), (QStringList{"jasfirst", "jasfirst1", "jasfirst2", "jasfirst3"}));
    // Saving leaves the editor for the saved draft's page: that unloads the editor, and only it.
    QVERIFY(ShellFixture::waitIdle(compose));
    QTRY_COMPARE_WITH_TIMEOUT(leftPages("unload"), QStringList{"/quillnet/compose.html"}, 20000);
    QCOMPARE(leftPages("pagehide"), QStringList{"/quillnet/compose.html"});
    site.server.clearRequests();
    // Closed again with nothing left to lose, every page the window holds now is unloaded and
    // the window goes.
    const QStringList pagesAfterSaving = {"/quillnet/?leave-beacons=1", "/quillnet/compose",
                                          "/quillnet/popup.html?q=101",
                                          "/quillnet/popup.html?q=101"};
    QVERIFY(shell.closeWindow());
    QTRY_COMPARE_WITH_TIMEOUT(leftPages("unload"), pagesAfterSaving, 20000);
    QCOMPARE(dialogs.kinds(), QStringList{"confirm"});
}

void TestE2eUnsavedWork::doubleClickingAPopupAsksItsPage_data() {
    QTest::addColumn<bool>("leave");
    QTest::newRow("the user leaves") << true;
    QTest::newRow("the user stays") << false;
}

void TestE2eUnsavedWork::doubleClickingAPopupAsksItsPage() {
    QFETCH(bool, leave);
    ScriptedDialogs dialogs;
    dialogs.confirmAnswer = leave;
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openPopupFromMainTab(QStringLiteral("open-compose")));
    const QPointer<WebBrowser> popup = shell.browserOf(1);
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/compose.html")));
    QVERIFY(typeDraft(popup));

    shell.doubleClickTab(1);
    QVERIFY(wasAskedToLeave(dialogs));
    if (leave) {
        QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames(), QStringList{"jasfirst"}, 20000);
        QVERIFY(popup.isNull());
        return;
    }
    QVERIFY(saveDraft(shell, popup));
    QCOMPARE(shell.pageNames(), (QStringList{"jasfirst", "jasfirst1"}));
    QVERIFY(!popup.isNull());
    // Saved, it closes on the next double-click without asking.
    shell.doubleClickTab(1);
    QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames(), QStringList{"jasfirst"}, 20000);
    QCOMPARE(dialogs.kinds(), QStringList{"confirm"});
}

void TestE2eUnsavedWork::aPopupClosedByScriptAsksOnce_data() {
    QTest::addColumn<bool>("byOpener"); // else the pop-up's own window.close()
    QTest::addColumn<bool>("leave");
    QTest::newRow("itself, the user leaves") << false << true;
    QTest::newRow("itself, the user stays") << false << false;
    QTest::newRow("by its opener, the user leaves") << true << true;
    QTest::newRow("by its opener, the user stays") << true << false;
}

// window.close() over a draft: the user is asked once, not again for the tab the close then
// takes; staying keeps the page working, and a later close goes without a word once saved.
void TestE2eUnsavedWork::aPopupClosedByScriptAsksOnce() {
    QFETCH(bool, byOpener);
    QFETCH(bool, leave);
    ScriptedDialogs dialogs;
    dialogs.confirmAnswer = leave;
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    ShellFixture::runJavaScript(
        main, QStringLiteral("window.kept = window.open('/quillnet/compose.html'); 1"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 2, 20000);
    const QPointer<WebBrowser> popup = shell.browserOf(1);
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/compose.html")));
    QVERIFY(typeDraft(popup));
    const auto closeByScript = [&] {
        if (byOpener)
            ShellFixture::runJavaScript(main, QStringLiteral("window.kept.close(); 1"));
        else
            ShellFixture::runJavaScript(popup, QStringLiteral("window.close(); 1"));
    };

    closeByScript();
    QVERIFY(wasAskedToLeave(dialogs));
    if (leave) {
        QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames(), QStringList{"jasfirst"}, 20000);
        QVERIFY(popup.isNull());
        QCOMPARE(dialogs.kinds(), QStringList{"confirm"});
        return;
    }
    QVERIFY(saveDraft(shell, popup));
    QCOMPARE(shell.pageNames(), (QStringList{"jasfirst", "jasfirst1"}));
    QCOMPARE(ShellFixture::runJavaScript(popup, QStringLiteral("window.closed")), QVariant(false));
    QVERIFY(ShellFixture::waitIdle(popup));
    closeByScript();
    QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames(), QStringList{"jasfirst"}, 20000);
    QCOMPARE(dialogs.kinds(), QStringList{"confirm"});
}

void TestE2eUnsavedWork::reloadingAsksInChinese_data() {
    QTest::addColumn<bool>("leave");
    QTest::newRow("the user reloads") << true;
    QTest::newRow("the user stays") << false;
}

void TestE2eUnsavedWork::reloadingAsksInChinese() {
    QFETCH(bool, leave);
    ScriptedDialogs dialogs;
    dialogs.confirmAnswer = leave;
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/compose.html")));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(typeDraft(main));
    const auto editorLoads = [&] {
        int loads = 0;
        for (const RecordedRequest& r : site.server.requests())
            loads += r.method == "GET" && r.path == QLatin1String("/quillnet/compose.html");
        return loads;
    };
    QCOMPARE(editorLoads(), 1);

    QTest::keyClick(main->view()->focusProxy(), Qt::Key_F5);
    QVERIFY(wasAskedToLeave(dialogs));
    if (leave) {
        QTRY_COMPARE_WITH_TIMEOUT(editorLoads(), 2, 20000);
        return;
    }
    QVERIFY(saveDraft(shell, main));
    QCOMPARE(editorLoads(), 1);
}

TIKU_E2E_MAIN(TestE2eUnsavedWork)
#include "tst_e2e_unsaved_work.moc"
