// SPDX-License-Identifier: MIT
// The window as a screen reader reads it over the AT-SPI bus (as Orca does), with the shell on
// the demo site and two pop-ups open: one window, one tab per tab, each named and described,
// and the changes a screen reader announces. Runs inside with-accessibility-bus.sh.
#include "AtspiReader.h"
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "ui/controls/StatusBar.h"

namespace {

// States of the AT-SPI state set.
constexpr int kEnabled = 8;
constexpr int kSelected = 23;
constexpr int kShowing = 25;

struct Item {
    AtspiReader::Node node;
    QString role;
    QString name;
    QString description;
};

} // namespace

class TestE2eAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theWindowReadsAsOneWindowWithOneTabPerTab();
    void aSwitchOfTabsIsAnnounced();
    void toolbarStatesAndTheStatusLineAreAnnounced();

private:
    // Every object under `node`, depth first; a page's own document is the engine's, not read.
    void collect(const AtspiReader::Node& node, QList<Item>& items) {
        const QString role = reader->role(node);
        items.append({node, role, reader->name(node), reader->description(node)});
        if (role == QLatin1String("document web") || role == QLatin1String("push button"))
            return;
        for (const AtspiReader::Node& child : reader->children(node))
            collect(child, items);
    }
    QList<Item> tree() {
        QList<Item> items;
        for (const AtspiReader::Node& window : reader->children(*app))
            collect(window, items);
        return items;
    }
    static QList<Item> withRole(const QList<Item>& items, const QString& role) {
        QList<Item> found;
        for (const Item& item : items)
            if (item.role == role)
                found.append(item);
        return found;
    }
    static std::optional<Item> named(const QList<Item>& items, const QString& role,
                                     const QString& name) {
        for (const Item& item : withRole(items, role))
            if (item.name == name)
                return item;
        return std::nullopt;
    }
    bool announced(const QString& signal, const QString& detail, int detail1,
                   const AtspiReader::Node& source, int timeoutMs = 10000) {
        return QTest::qWaitFor(
            [&] {
                for (const AtspiReader::Event& event : reader->events)
                    if (event.signal == signal && event.detail == detail &&
                        event.detail1 == detail1 && event.source == source)
                        return true;
                return false;
            },
            timeoutMs);
    }

    ShellSite site;
    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<AtspiReader> reader;
    std::optional<AtspiReader::Node> app;
};

void TestE2eAccessibility::initTestCase() {
    const QString unavailable = qEnvironmentVariable("TIKU_ACCESSIBILITY_UNAVAILABLE");
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no accessibility bus to read: ") + unavailable));
    reader = std::make_unique<AtspiReader>();
    QString why;
    if (!reader->open(&why))
        QSKIP(qPrintable(why));
    QVERIFY(reader->listen(QStringLiteral("object:")));
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

// The shell on the batch page, which has opened two pop-ups; the last one is in view.
void TestE2eAccessibility::init() {
    shell = std::make_unique<ShellFixture>(site);
    QVERIFY(shell->activateWindow());
    QVERIFY(shell->openBatchOfPopups(2));
    for (int i = 1; i <= 2; ++i)
        QTRY_VERIFY(shell->pages()->Pages(i)->Hint().contains(QLatin1String("popup.html")));
    app = reader->application(QCoreApplication::applicationName());
    QVERIFY2(app, "the shell did not join the accessibility bus");
    reader->events.clear();
}

void TestE2eAccessibility::cleanup() {
    shell.reset();
}

void TestE2eAccessibility::theWindowReadsAsOneWindowWithOneTabPerTab() {
    // One window, and it carries the caption; the hidden windows of the engine's views and any
    // window not shown are no windows of the application.
    const QList<AtspiReader::Node> windows = reader->children(*app);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(reader->role(windows[0]), QStringLiteral("frame"));
    QCOMPARE(reader->name(windows[0]), QStringLiteral("澜屿题库---启衡题库网络集成系统"));
    QVERIFY(reader->hasState(windows[0], kShowing));

    const QList<Item> items = tree();
    QCOMPARE(withRole(items, QStringLiteral("frame")).size(), 1); // nothing inside claims to be one

    // One tab list with a name of its own, one tab per tab.
    const QList<Item> lists = withRole(items, QStringLiteral("page tab list"));
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists[0].name, QStringLiteral("标签页"));
    const QList<AtspiReader::Node> tabs = reader->children(lists[0].node);
    QCOMPARE(tabs.size(), 3);
    QCOMPARE(withRole(items, QStringLiteral("page tab")).size(), 3);

    // Named by their captions, told apart by their pages' titles and addresses.
    const QStringList captions{"主界面", "双击关闭", "双击关闭"};
    const QStringList addresses{
        shell->siteUrl(QStringLiteral("/quillnet/batch.html?n=2&auto=1")),
        shell->siteUrl(QStringLiteral("/quillnet/popup.html?q=101&n=0")),
        shell->siteUrl(QStringLiteral("/quillnet/popup.html?q=102&n=1")),
    };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(reader->role(tabs[i]), QStringLiteral("page tab"));
        QCOMPARE(reader->name(tabs[i]), captions[i]);
        const QString title = shell->browserOf(i)->page()->title();
        QVERIFY(!title.isEmpty());
        QCOMPARE(reader->description(tabs[i]), title + "\n" + addresses[i]);
        QCOMPARE(reader->hasState(tabs[i], kSelected), i == 2);
    }

    // The pages under them are panels, named and described as their tabs.
    for (int i = 0; i < 3; ++i) {
        const TabSheet* sheet = shell->pages()->Pages(i);
        const bool found = std::any_of(items.begin(), items.end(), [&](const Item& item) {
            return item.role == QLatin1String("panel") && item.name == captions[i] &&
                   item.description == sheet->Hint();
        });
        QVERIFY2(found, qPrintable(QStringLiteral("no panel for tab %1").arg(i)));
    }
    // And the rest of the window is still there.
    QVERIFY(named(items, QStringLiteral("status bar"), QString()));
    QVERIFY(named(items, QStringLiteral("push button"), QStringLiteral("后退")));
}

void TestE2eAccessibility::aSwitchOfTabsIsAnnounced() {
    const QList<Item> lists = withRole(tree(), QStringLiteral("page tab list"));
    QCOMPARE(lists.size(), 1);
    const QList<AtspiReader::Node> tabs = reader->children(lists[0].node);
    QCOMPARE(tabs.size(), 3);
    shell->browserOf(2)->view()->setFocus();
    QTest::keyClick(shell->form->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(shell->pages()->ActivePage(), shell->pages()->Pages(0));
    // The new tab is selected and the old one no longer.
    QVERIFY(announced(QStringLiteral("StateChanged"), QStringLiteral("selected"), 1, tabs[0]));
    QVERIFY(announced(QStringLiteral("StateChanged"), QStringLiteral("selected"), 0, tabs[2]));
    QVERIFY(reader->hasState(tabs[0], kSelected));
    QVERIFY(!reader->hasState(tabs[2], kSelected));

    // The focus lands in the new tab's page, straight from the old one: nothing between them
    // (the tab row least of all) is focused on the way.
    const std::optional<Item> page =
        named(tree(), QStringLiteral("panel"), QStringLiteral("主界面"));
    QVERIFY(page);
    const auto focused = [&] {
        QList<AtspiReader::Node> nodes;
        for (const AtspiReader::Event& event : reader->events)
            if (event.signal == QLatin1String("StateChanged") &&
                event.detail == QLatin1String("focused") && event.detail1 == 1)
                nodes.append(event.source);
        return nodes;
    };
    QTRY_VERIFY(!focused().isEmpty() && reader->isWithin(focused().last(), page->node));
    for (const AtspiReader::Node& node : focused())
        QVERIFY(!reader->isWithin(node, lists[0].node));
}

void TestE2eAccessibility::toolbarStatesAndTheStatusLineAreAnnounced() {
    const QList<Item> items = tree();
    const std::optional<Item> back = named(items, QStringLiteral("push button"), "后退");
    const std::optional<Item> forward = named(items, QStringLiteral("push button"), "前进");
    QVERIFY(back && forward);
    const QList<Item> bars = withRole(items, QStringLiteral("status bar"));
    QCOMPARE(bars.size(), 1);
    const AtspiReader::Node statusLine = reader->children(bars[0].node).value(0);
    const StatusBar* status = shell->form->controls().StatusBar1;
    QCOMPARE(reader->name(statusLine), status->panelText(0)); // the status line itself

    // A further page in the pop-up in view: back becomes possible.
    WebBrowser* popup = shell->browserOf(2);
    QVERIFY(ShellFixture::loadAndWait(
        popup, [&] { popup->Navigate(shell->siteUrl(QStringLiteral("/quillnet/papers.html"))); }));
    QTRY_VERIFY(shell->form->controls().btn_back->isEnabled());
    QTRY_VERIFY(reader->hasState(back->node, kEnabled));
    QVERIFY(!reader->hasState(forward->node, kEnabled));

    // Back again: each button that changes says so, and each new status line is announced.
    reader->events.clear();
    QVERIFY(ShellFixture::loadAndWait(popup, [&] { popup->GoBack(); }));
    QTRY_VERIFY(shell->form->controls().btn_prov->isEnabled());
    QVERIFY(!shell->form->controls().btn_back->isEnabled());
    QVERIFY(announced(QStringLiteral("StateChanged"), QStringLiteral("enabled"), 0, back->node));
    QVERIFY(announced(QStringLiteral("StateChanged"), QStringLiteral("enabled"), 1, forward->node));
    QVERIFY(announced(QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"), 0,
                      statusLine));
    QTRY_COMPARE(reader->name(statusLine), QStringLiteral("  完毕"));
    QCOMPARE(status->panelText(0), QStringLiteral("  完毕"));
}

TIKU_E2E_MAIN(TestE2eAccessibility)
#include "tst_e2e_accessibility.moc"
