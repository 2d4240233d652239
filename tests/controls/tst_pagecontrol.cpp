// SPDX-License-Identifier: MIT
#include "ui/controls/PageControl.h"
#include "ui/controls/TabRow.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <memory>

namespace {

// Counts the paint events its object receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) : QObject(watched) {
        watched->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The tab control: which page is active as pages come and go, how the tabs wrap, what the mouse
// and keyboard do, and what assistive technology is told.
class TestPageControl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void attachAppendsAndKeepsActive();
    void attachToAnotherControlMovesTheSheet();
    void detachWithNullControl();
    void setActivePage();
    void removal_data();
    void removal();
    void childDiesWithItsSheet();
    void insertControlReplacesAndFills();
    void deletingControlDeletesSheets();
    void captionChangeRelayouts();
    void relayoutRepaintsTheTabsNotThePage();

    void wrapping_data();
    void wrapping();
    void manyTabsTakeAtMostHalf_data();
    void manyTabsTakeAtMostHalf();
    void theWheelScrollsTheRows();
    void theActiveTabsRowComesIntoView_data();
    void theActiveTabsRowComesIntoView();

    void mouse_data();
    void mouse();
    void pressOnPageAreaEmitsNothing();
    void ctrlTab_data();
    void ctrlTab();
    void focusGoesFromPageToPage();

    void accessibleTabs();
    void accessibleNames_data();
    void accessibleNames();
    void accessibleTabsFollowRemoval();
    void accessiblePressAction();
    void accessibleRoles();
    void hintIsTheTabsTooltipAndDescription();

private:
    // Fills the control with `count` sheets captioned "Page 0", "Page 1", ...
    void addPages(int count, PageControl* control = nullptr);
    TabSheet* page(int index) const { return m_control->Pages(index); }

    std::unique_ptr<PageControl> m_control;
};

void TestPageControl::init() {
    m_control = std::make_unique<PageControl>();
    m_control->resize(600, 300);
    m_control->show();
}

void TestPageControl::cleanup() {
    m_control.reset();
}

void TestPageControl::addPages(int count, PageControl* control) {
    control = control ? control : m_control.get();
    for (int i = control->PageCount(), end = i + count; i < end; ++i) {
        auto* sheet = new TabSheet;
        sheet->setName(QStringLiteral("page%1").arg(i));
        sheet->setCaption(QStringLiteral("Page %1").arg(i));
        sheet->insertControl(new QLabel(sheet->Caption()));
        sheet->setPageControl(control);
    }
}

void TestPageControl::attachAppendsAndKeepsActive() {
    QSignalSpy activated(m_control.get(), &PageControl::activePageChanged);
    QSignalSpy changed(m_control.get(), &PageControl::pagesChanged);
    addPages(3);

    QCOMPARE(m_control->PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(page(i)->Caption(), QStringLiteral("Page %1").arg(i));
        QCOMPARE(page(i)->pageControl(), m_control.get());
        QCOMPARE(m_control->indexOf(page(i)), i);
    }
    // Only the first attach, into an empty control, picks the active page.
    QCOMPARE(m_control->ActivePage(), page(0));
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated[0][0].value<TabSheet*>(), page(0));
    QCOMPARE(changed.count(), 3);
    QVERIFY(page(0)->isVisible());
    QVERIFY(!page(1)->isVisible());
}

void TestPageControl::attachToAnotherControlMovesTheSheet() {
    addPages(2);
    PageControl other;
    addPages(1, &other);
    TabSheet* moved = page(0);

    moved->setPageControl(&other);
    QCOMPARE(m_control->PageCount(), 1);
    QCOMPARE(m_control->ActivePage(), page(0));
    QCOMPARE(other.PageCount(), 2);
    QCOMPARE(other.Pages(1), moved);
    QCOMPARE(other.ActivePage(), other.Pages(0));
    QVERIFY(other.isAncestorOf(moved));
}

void TestPageControl::detachWithNullControl() {
    addPages(2);
    QPointer<TabSheet> sheet = page(1);
    sheet->setPageControl(nullptr);

    QCOMPARE(m_control->PageCount(), 1);
    QCOMPARE(sheet->pageControl(), nullptr);
    QCOMPARE(sheet->parentWidget(), nullptr);
    m_control.reset();
    QVERIFY(sheet); // no longer owned by the control
    delete sheet;
}

void TestPageControl::setActivePage() {
    addPages(3);
    PageControl other;
    addPages(1, &other);
    QSignalSpy activated(m_control.get(), &PageControl::activePageChanged);

    m_control->setActivePage(page(2));
    QCOMPARE(m_control->ActivePage(), page(2));
    QVERIFY(page(2)->isVisible());
    QVERIFY(!page(0)->isVisible());
    QCOMPARE(activated.count(), 1);

    m_control->setActivePage(page(2));
    m_control->setActivePage(other.Pages(0));
    m_control->setActivePage(nullptr);
    QCOMPARE(m_control->ActivePage(), page(2));
    QCOMPARE(activated.count(), 1);
}

void TestPageControl::removal_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("expected"); // caption of the active page after, empty for none
    QTest::addColumn<bool>("changes");

    QTest::newRow("active in the middle: the next") << 3 << 1 << 1 << "Page 2" << true;
    QTest::newRow("active first: the next") << 3 << 0 << 0 << "Page 1" << true;
    QTest::newRow("active last: wraps to the first") << 3 << 2 << 2 << "Page 0" << true;
    QTest::newRow("inactive after the active one") << 3 << 0 << 2 << "Page 0" << false;
    QTest::newRow("inactive before the active one") << 3 << 2 << 0 << "Page 2" << false;
    QTest::newRow("the only page: none") << 1 << 0 << 0 << QString() << true;
}

void TestPageControl::removal() {
    QFETCH(int, pages);
    QFETCH(int, active);
    QFETCH(int, removed);
    QFETCH(QString, expected);
    QFETCH(bool, changes);

    addPages(pages);
    m_control->setActivePage(page(active));
    QSignalSpy activated(m_control.get(), &PageControl::activePageChanged);
    QSignalSpy changed(m_control.get(), &PageControl::pagesChanged);

    delete page(removed);

    QCOMPARE(m_control->PageCount(), pages - 1);
    QCOMPARE(changed.count(), 1);
    TabSheet* now = m_control->ActivePage();
    QCOMPARE(now ? now->Caption() : QString(), expected);
    QCOMPARE(activated.count(), changes ? 1 : 0);
    if (changes)
        QCOMPARE(activated[0][0].value<TabSheet*>(), now);
    if (now)
        QVERIFY(now->isVisible());
    for (int i = 0; i < m_control->PageCount(); ++i)
        QVERIFY(page(i)->Caption() != QStringLiteral("Page %1").arg(removed));
}

void TestPageControl::childDiesWithItsSheet() {
    addPages(2);
    QPointer<QWidget> child = page(1)->firstControl();
    QVERIFY(child);
    QCOMPARE(child->parentWidget(), page(1));

    delete page(1);
    QVERIFY(child.isNull());
}

void TestPageControl::insertControlReplacesAndFills() {
    addPages(1);
    QPointer<QWidget> first = page(0)->firstControl();
    auto* second = new QLabel(QStringLiteral("second"));

    page(0)->insertControl(second);
    QVERIFY(first.isNull());
    QCOMPARE(page(0)->firstControl(), second);
    QCOMPARE(second->parentWidget(), page(0));
    QCOMPARE(second->geometry(), page(0)->rect());
}

void TestPageControl::deletingControlDeletesSheets() {
    addPages(3);
    QPointer<TabSheet> sheet = page(1);
    QPointer<QWidget> child = sheet->firstControl();
    QSignalSpy activated(m_control.get(), &PageControl::activePageChanged);

    m_control.reset();
    QVERIFY(sheet.isNull());
    QVERIFY(child.isNull());
    QCOMPARE(activated.count(), 0);
}

void TestPageControl::captionChangeRelayouts() {
    addPages(2);
    const int before = m_control->tabRect(0).width();
    QSignalSpy changed(m_control.get(), &PageControl::pagesChanged);

    page(0)->setCaption(QStringLiteral("A much longer caption than before"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_control->tabRect(0).width() > before);
    QCOMPARE(m_control->tabRect(1).left(), m_control->tabRect(0).right() + 1);
}

void TestPageControl::relayoutRepaintsTheTabsNotThePage() {
    addPages(2);
    QVERIFY(QTest::qWaitForWindowExposed(m_control.get()));
    auto* row = m_control->findChild<TabRow*>();
    QVERIFY(row);
    QWidget* content = page(0)->firstControl();
    auto* rowPaints = new PaintCounter(row);
    auto* contentPaints = new PaintCounter(content);

    // The tabs reflow, and the page's content asks for room, as a web view does when its
    // renderer starts: the page in view (in the shell, a web view) must not be redrawn for it.
    page(0)->setCaption(QStringLiteral("A much longer caption than before"));
    content->updateGeometry();
    QTRY_VERIFY(rowPaints->paints > 0);
    QCoreApplication::processEvents();
    QCOMPARE(contentPaints->paints, 0);
    content->update(); // the count does see the content's paints
    QTRY_VERIFY(contentPaints->paints > 0);
}

void TestPageControl::wrapping_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wraps");

    QTest::newRow("few tabs, wide control") << 3 << 600 << false;
    QTest::newRow("many tabs, narrow control") << 12 << 250 << true;
    QTest::newRow("many tabs, very narrow control: the rows scroll") << 12 << 90 << true;
}

void TestPageControl::wrapping() {
    QFETCH(int, pages);
    QFETCH(int, width);
    QFETCH(bool, wraps);

    addPages(pages);
    m_control->resize(width, 300);
    QWidget* row = m_control->tabRow();
    const int oneRow = row->heightForWidth(100000);

    QCOMPARE(m_control->rowCount() > 1, wraps);
    QCOMPARE(row->width(), width);
    // All rows while they take no more than half of the control; past that whole rows that do.
    const int shownRows = std::min(m_control->rowCount(), std::max(1, 300 / 2 / oneRow));
    QCOMPARE(row->height(), oneRow * shownRows);
    if (wraps)
        QVERIFY(m_control->heightForWidth(width) >= m_control->heightForWidth(100000));
    const QRect allRows =
        row->rect().adjusted(0, row->height() - oneRow * m_control->rowCount(), 0, 0);
    for (int i = 0; i < pages; ++i) {
        const QRect tab = m_control->tabRect(i);
        QVERIFY2(allRows.contains(tab), qPrintable(QStringLiteral("tab %1").arg(i)));
        QCOMPARE(tab.height(), oneRow);
        for (int j = i + 1; j < pages; ++j)
            QVERIFY2(!tab.intersects(m_control->tabRect(j)),
                     qPrintable(QStringLiteral("tabs %1 and %2").arg(i).arg(j)));
    }
    // Whichever tab is active, its row is the one on the page.
    for (int i = 0; i < pages; ++i) {
        m_control->setActivePage(page(i));
        QCOMPARE(m_control->tabRect(i).bottom(), row->height() - 1);
    }
}

void TestPageControl::manyTabsTakeAtMostHalf_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSize>("size");
    QTest::newRow("300 pop-ups") << 300 << QSize(600, 300);
    QTest::newRow("1000 pop-ups") << 1000 << QSize(600, 300);
    QTest::newRow("1000 pop-ups, a maximised window") << 1000 << QSize(1920, 1000);
    QTest::newRow("1000 pop-ups, a low control") << 1000 << QSize(600, 40);
}

void TestPageControl::manyTabsTakeAtMostHalf() {
    QFETCH(int, pages);
    QFETCH(QSize, size);
    addPages(pages);
    m_control->resize(size);
    QWidget* row = m_control->tabRow();
    const int oneRow = row->heightForWidth(100000);
    QVERIFY(m_control->rowCount() * oneRow > size.height());
    // Never more than half, but always one row at least.
    QVERIFY(row->height() <= std::max(size.height() / 2, oneRow));
    QVERIFY(row->height() >= oneRow);
    QCOMPARE(row->height() % oneRow, 0);
    QWidget* pageArea = page(0)->parentWidget();
    QVERIFY(pageArea->geometry().top() >= row->height() - 4);
    QVERIFY(pageArea->height() >= size.height() - row->height() - 8);
    // The active tab (the first) is on the row next to the page.
    QVERIFY(row->rect().contains(m_control->tabRect(0)));
    QCOMPARE(m_control->tabRect(0).bottom(), row->height() - 1);
    // At its least height, the control keeps its page's least height and the rows to half.
    const int least = m_control->heightForWidth(size.width());
    m_control->resize(size.width(), least);
    QVERIFY(row->height() <= std::max(least / 2, oneRow));
    QVERIFY(pageArea->height() >= pageArea->minimumSizeHint().height());
}

void TestPageControl::theWheelScrollsTheRows() {
    addPages(300);
    auto* row = static_cast<TabRow*>(m_control->tabRow());
    const int oneRow = row->heightForWidth(100000);
    const int rows = m_control->rowCount();
    const int shown = row->height() / oneRow;
    QVERIFY(rows > shown);
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), row->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(row, &event);
        return event.isAccepted();
    };
    const int below = m_control->tabRect(0).top(); // the active row, next to the page

    QVERIFY(wheel(120));
    QCOMPARE(row->scrolledUp(), oneRow);
    QCOMPARE(m_control->tabRect(0).top(), below + oneRow);
    QVERIFY(wheel(60)); // half a notch is not a row yet
    QCOMPARE(row->scrolledUp(), oneRow);
    QVERIFY(wheel(60));
    QCOMPARE(row->scrolledUp(), 2 * oneRow);
    QVERIFY(wheel(-240));
    QCOMPARE(row->scrolledUp(), 0);
    QVERIFY(wheel(-120)); // already next to the page
    QCOMPARE(row->scrolledUp(), 0);
    QVERIFY(wheel(120 * rows * 2)); // no farther than the last row
    QCOMPARE(row->scrolledUp(), (rows - shown) * oneRow);
    QCOMPARE(row->tabAt(QPoint(1, 1)) >= 0, true);
    // A click on a tab scrolled into view makes it active, and its row comes next to the page.
    const int clicked = row->tabAt(QPoint(5, oneRow / 2));
    QVERIFY(clicked > 0);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, oneRow / 2));
    QCOMPARE(m_control->ActivePage(), page(clicked));
    QCOMPARE(m_control->tabRect(clicked).bottom(), row->height() - 1);
    QCOMPARE(row->scrolledUp(), 0);

    // With every row in view there is nothing to scroll; the wheel goes on to the parent.
    m_control->resize(600, 100000);
    QVERIFY(!wheel(120));
    QCOMPARE(row->scrolledUp(), 0);
}

void TestPageControl::theActiveTabsRowComesIntoView_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("set by the program") << "set";
    QTest::newRow("a new page") << "add";
    QTest::newRow("the arrow keys") << "keys";
    QTest::newRow("the active page closed") << "close";
}

void TestPageControl::theActiveTabsRowComesIntoView() {
    QFETCH(QString, how);
    addPages(300);
    auto* row = static_cast<TabRow*>(m_control->tabRow());
    QWheelEvent up(QPointF(10, 10), row->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 600),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(row, &up);
    QVERIFY(row->scrolledUp() > 0);
    QVERIFY(!row->rect().contains(m_control->tabRect(0)));

    if (how == QLatin1String("set")) {
        m_control->setActivePage(page(150));
    } else if (how == QLatin1String("add")) {
        addPages(1);
        m_control->setActivePage(page(300));
    } else if (how == QLatin1String("keys")) {
        row->setFocus();
        QTest::keyClick(row, Qt::Key_Left);
    } else {
        delete page(0);
    }
    const int active = m_control->indexOf(m_control->ActivePage());
    QVERIFY(row->rect().contains(m_control->tabRect(active)));
    QCOMPARE(m_control->tabRect(active).bottom(), row->height() - 1);
}

void TestPageControl::mouse_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("tab"); // -1: on the tab row beside the tabs
    QTest::addColumn<int>("active");

    const Qt::KeyboardModifiers none;
    QTest::newRow("left press activates") << Qt::LeftButton << none << false << 2 << 2;
    QTest::newRow("left press with ctrl")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 1 << 1;
    QTest::newRow("left press on the active tab") << Qt::LeftButton << none << false << 0 << 0;
    QTest::newRow("double-click leaves the page") << Qt::LeftButton << none << true << 2 << 0;
    QTest::newRow("right press changes nothing") << Qt::RightButton << none << false << 2 << 0;
    QTest::newRow("middle press changes nothing") << Qt::MiddleButton << none << false << 1 << 0;
    QTest::newRow("press beside the tabs") << Qt::LeftButton << none << false << -1 << 0;
}

void TestPageControl::mouse() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, doubleClick);
    QFETCH(int, tab);
    QFETCH(int, active);

    addPages(3);
    QWidget* row = m_control->tabRow();
    const QPoint pos =
        tab >= 0 ? m_control->tabRect(tab).center() : QPoint(row->width() - 3, row->height() / 2);
    for (int i = 0; i < 3; ++i)
        QVERIFY(tab == i || !m_control->tabRect(i).contains(pos));
    QSignalSpy pressed(m_control.get(), &PageControl::mouseDown);
    // The page must be active already when the press is reported.
    TabSheet* activeWhenPressed = nullptr;
    connect(m_control.get(), &PageControl::mouseDown, this,
            [&] { activeWhenPressed = m_control->ActivePage(); });

    if (doubleClick)
        QTest::mouseDClick(row, button, modifiers, pos);
    else
        QTest::mousePress(row, button, modifiers, pos);

    QCOMPARE(m_control->ActivePage(), page(active));
    QCOMPARE(activeWhenPressed, page(active));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed[0][0].value<Qt::MouseButton>(), button);
    QCOMPARE(pressed[0][1].value<Qt::KeyboardModifiers>(), modifiers);
    QCOMPARE(pressed[0][2].toBool(), doubleClick);
    QCOMPARE(pressed[0][3].toPoint(), pos);
}

void TestPageControl::pressOnPageAreaEmitsNothing() {
    addPages(2);
    QSignalSpy pressed(m_control.get(), &PageControl::mouseDown);
    QWidget* child = page(0)->firstControl();

    QTest::mousePress(child, Qt::LeftButton);
    QTest::mouseDClick(child, Qt::LeftButton);
    QTest::mousePress(page(0), Qt::RightButton);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(m_control->ActivePage(), page(0));
}

void TestPageControl::ctrlTab_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expected");

    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    const Qt::KeyboardModifiers ctrlShift(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("ctrl+tab: next") << 0 << Qt::Key_Tab << ctrl << 1;
    QTest::newRow("ctrl+tab on the last: first") << 2 << Qt::Key_Tab << ctrl << 0;
    QTest::newRow("ctrl+shift+tab: previous") << 1 << Qt::Key_Tab << ctrlShift << 0;
    QTest::newRow("ctrl+shift+tab on the first: last") << 0 << Qt::Key_Tab << ctrlShift << 2;
    QTest::newRow("ctrl+backtab: previous") << 2 << Qt::Key_Backtab << ctrlShift << 1;
}

void TestPageControl::ctrlTab() {
    QFETCH(int, start);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expected);

    addPages(3);
    m_control->setActivePage(page(start));
    // From the page's own control, as the user would type it, the key reaches the tab control.
    QTest::keyClick(page(start)->firstControl(), key, modifiers);
    QCOMPARE(m_control->ActivePage(), page(expected));
}

void TestPageControl::focusGoesFromPageToPage() {
    addPages(3);
    m_control->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_control.get()));
    // Counts how often the tab row takes the focus.
    struct FocusCounter : QObject {
        int focusIns = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            focusIns += event->type() == QEvent::FocusIn;
            return false;
        }
    } counter;
    m_control->tabRow()->installEventFilter(&counter);
    page(0)->firstControl()->setFocusPolicy(Qt::StrongFocus);
    page(0)->firstControl()->setFocus();
    QVERIFY(page(0)->firstControl()->hasFocus());

    m_control->setActivePage(page(2));
    QCOMPARE(QApplication::focusWidget(), page(2)->firstControl());
    QTest::keyClick(page(2)->firstControl(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), page(0)->firstControl());
    delete page(0); // the page with the focus goes: the next one takes it
    QCOMPARE(QApplication::focusWidget(), page(0)->firstControl());
    QCOMPARE(counter.focusIns, 0); // never by way of the tab row

    // A focus on the tab row stays there, and its arrow keys go on switching tabs.
    m_control->tabRow()->setFocus();
    m_control->setActivePage(page(1));
    QCOMPARE(QApplication::focusWidget(), m_control->tabRow());
    QTest::keyClick(m_control->tabRow(), Qt::Key_Right);
    QCOMPARE(m_control->ActivePage(), page(0));
    QCOMPARE(QApplication::focusWidget(), m_control->tabRow());

    // With the focus nowhere, the page coming into view takes it.
    m_control->tabRow()->clearFocus();
    m_control->setActivePage(page(1));
    QCOMPARE(QApplication::focusWidget(), page(1)->firstControl());
}

void TestPageControl::accessibleTabs() {
    addPages(3);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_control->tabRow());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->childCount(), 3);

    for (int active : {0, 2}) {
        m_control->setActivePage(page(active));
        QCOMPARE(list->text(QAccessible::Name), QString()); // no tab's caption names the list
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* tab = list->child(i);
            QVERIFY(tab && tab->isValid());
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), page(i)->Caption());
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            QVERIFY(tab->state().selectable);
            QCOMPARE(bool(tab->state().selected), i == active);
            const QRect rect = m_control->tabRect(i);
            QCOMPARE(tab->rect(),
                     QRect(m_control->tabRow()->mapToGlobal(rect.topLeft()), rect.size()));
            QCOMPARE(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
        }
    }
    m_control->tabRow()->setAccessibleName(QStringLiteral("Tabs"));
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Tabs"));
    m_control->setActivePage(page(1));
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Tabs"));
}

void TestPageControl::accessibleNames_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "Questions"
                           << "Questions";
    QTest::newRow("mnemonic marker dropped") << "&Answers"
                                             << "Answers";
    QTest::newRow("doubled ampersand is one") << "Q&&A"
                                              << "Q&A";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPageControl::accessibleNames() {
    QFETCH(QString, caption);
    QFETCH(QString, name);

    addPages(2);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_control->tabRow());
    QAccessibleInterface* tab = list->child(1);
    page(1)->setCaption(caption);
    QCOMPARE(tab->text(QAccessible::Name), name);
    QCOMPARE(QAccessible::queryAccessibleInterface(page(1))->text(QAccessible::Name), name);
}

void TestPageControl::accessibleTabsFollowRemoval() {
    addPages(3);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_control->tabRow());
    for (int i = 0; i < 3; ++i)
        QVERIFY(list->child(i)); // known before the removal

    delete page(0);
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Page 1"));
    QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Page 2"));
    QVERIFY(list->child(0)->state().selected);
    QVERIFY(!list->child(2));

    addPages(1);
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(2)->text(QAccessible::Name), page(2)->Caption());
    QCOMPARE(list->indexOfChild(list->child(2)), 2);
}

void TestPageControl::accessiblePressAction() {
    addPages(3);
    QAccessibleInterface* tab =
        QAccessible::queryAccessibleInterface(m_control->tabRow())->child(2);
    QAccessibleActionInterface* action = tab->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));

    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_control->ActivePage(), page(2));
    QVERIFY(tab->state().selected);
}

void TestPageControl::accessibleRoles() {
    addPages(1);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(m_control.get());
    QCOMPARE(control->role(), QAccessible::Pane);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_control->tabRow());
    QCOMPARE(list->parent(), control);
    QVERIFY(control->indexOfChild(list) >= 0);
    QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(page(0));
    // A panel: only the tab row's tabs are tabs, so each tab is read once.
    QCOMPARE(sheet->role(), QAccessible::Pane);
    QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("Page 0"));
}

void TestPageControl::hintIsTheTabsTooltipAndDescription() {
    addPages(3);
    page(1)->setHint(QStringLiteral("Questions\nhttp://qb.test/q"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_control->tabRow());
    QCOMPARE(list->child(1)->text(QAccessible::Description),
             QStringLiteral("Questions\nhttp://qb.test/q"));
    QCOMPARE(QAccessible::queryAccessibleInterface(page(1))->text(QAccessible::Description),
             QStringLiteral("Questions\nhttp://qb.test/q"));
    QCOMPARE(list->child(0)->text(QAccessible::Description), QString());
    QCOMPARE(page(1)->Caption(), QStringLiteral("Page 1")); // the caption is left alone

    // Hovering a tab shows its own hint, and a tab without one shows none.
    QWidget* row = m_control->tabRow();
    const auto hover = [&](int index) {
        const QPoint at = m_control->tabRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &help);
    };
    hover(1);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Questions\nhttp://qb.test/q"));
    page(2)->setHint(QStringLiteral("Answers"));
    hover(2);
    QCOMPARE(QToolTip::text(), QStringLiteral("Answers"));
    hover(0);
    QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestPageControl)
#include "tst_pagecontrol.moc"
