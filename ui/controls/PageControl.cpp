// SPDX-License-Identifier: MIT
#include "ui/controls/PageControl.h"

#include "ui/controls/AccessibleFactory.h"
#include "ui/controls/TabRow.h"
#include "ui/controls/TabRowAccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include <algorithm>

PageControl::PageControl(QWidget* parent) : QWidget(parent) {
    installControlsAccessibility();
    m_tabRow = new TabRow(this);
    m_stack = new QStackedWidget(this);
    connect(m_tabRow, &TabRow::pressed, this, &PageControl::mouseDown);
    layoutChildren();
}

PageControl::~PageControl() {
    // The sheets are deleted with the page area after this body has run; they must not call
    // back into a control that is half gone.
    for (TabSheet* sheet : std::as_const(m_pages))
        sheet->m_control = nullptr;
    m_pages.clear();
    m_active = nullptr;
}

int PageControl::indexOf(const TabSheet* sheet) const {
    return int(m_pages.indexOf(const_cast<TabSheet*>(sheet)));
}

void PageControl::setActivePage(TabSheet* sheet) {
    if (sheet && sheet != m_active && sheet->pageControl() == this)
        activate(sheet);
}

void PageControl::selectNextPage(bool forward) {
    if (m_pages.isEmpty())
        return;
    const int current = std::max(indexOf(m_active), 0);
    setActivePage(m_pages[(current + (forward ? 1 : -1) + PageCount()) % PageCount()]);
}

QWidget* PageControl::tabRow() const {
    return m_tabRow;
}

QRect PageControl::tabRect(int index) const {
    return m_tabRow->tabRect(index);
}

int PageControl::tabAt(QPoint pos) const {
    return m_tabRow->tabAt(pos);
}

int PageControl::rowCount() const {
    return m_tabRow->rowCount();
}

void PageControl::attach(TabSheet* sheet) {
    m_pages.append(sheet);
    m_stack->addWidget(sheet);
    TabRowAccessible::notify(m_tabRow, PageCount() - 1, QAccessible::ObjectCreated);
    if (!m_active)
        activate(sheet);
    pageListChanged();
}

void PageControl::detach(TabSheet* sheet) {
    const int index = indexOf(sheet);
    if (index < 0)
        return;
    TabRowAccessible::notify(m_tabRow, index, QAccessible::ObjectDestroyed);
    releaseFocus(sheet);
    m_pages.removeAt(index);
    m_stack->removeWidget(sheet);
    if (m_active == sheet) {
        m_active = nullptr;
        activate(m_pages.isEmpty() ? nullptr : m_pages[index < PageCount() ? index : 0]);
    }
    pageListChanged();
}

void PageControl::captionChanged(TabSheet* sheet) {
    TabRowAccessible::notify(m_tabRow, indexOf(sheet), QAccessible::NameChanged);
    pageListChanged();
}

void PageControl::hintChanged(TabSheet* sheet) {
    TabRowAccessible::notify(m_tabRow, indexOf(sheet), QAccessible::DescriptionChanged);
}

void PageControl::activate(TabSheet* sheet) {
    const int previous = indexOf(m_active);
    releaseFocus(m_active);
    m_active = sheet;
    if (sheet)
        m_stack->setCurrentWidget(sheet);
    giveFocus(sheet);
    m_tabRow->relayout(); // the rows turn to bring the active tab's row next to the page
    layoutChildren();
    m_tabRow->revealActiveRow();
    TabRowAccessible::notifySelection(m_tabRow, previous, indexOf(sheet));
    emit activePageChanged(sheet);
}

// The keyboard focus goes from page to page, never by way of the tab row, where Qt would move
// it as the page that has it hides or goes.
void PageControl::releaseFocus(TabSheet* sheet) {
    QWidget* focus = QApplication::focusWidget();
    if (sheet && focus && sheet->isAncestorOf(focus))
        focus->clearFocus();
}

// The page in view takes the keys, except from the tab row, whose arrow keys go on switching tabs.
void PageControl::giveFocus(TabSheet* sheet) {
    if (m_tabRow->hasFocus())
        return;
    if (QWidget* control = sheet ? sheet->firstControl() : nullptr)
        control->setFocus(Qt::OtherFocusReason);
}

void PageControl::pageListChanged() {
    m_tabRow->relayout();
    layoutChildren();
    m_tabRow->revealActiveRow();
    updateGeometry();
    emit pagesChanged();
}

QStyleOptionTabWidgetFrame PageControl::frameOption(QSize size, int rowHeight) const {
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = QRect(QPoint(), size);
    option.shape = QTabBar::RoundedNorth;
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option.tabBarSize = QSize(size.width(), rowHeight);
    option.tabBarRect = QRect(0, 0, size.width(), rowHeight);
    option.selectedTabRect = tabRect(indexOf(m_active));
    return option;
}

QMargins PageControl::pageMargins(int rowHeight) const {
    // The style decides where the page area goes; measure it in a rect roomy enough for it.
    const QRect probe(0, 0, 1000, rowHeight + 1000);
    const QStyleOptionTabWidgetFrame option = frameOption(probe.size(), rowHeight);
    const QRect page = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    return QMargins(page.left(), page.top(), probe.right() - page.right(),
                    probe.bottom() - page.bottom());
}

void PageControl::layoutChildren() {
    // However many pop-ups there are, the page keeps at least half of the height; the rows
    // beyond that scroll.
    const int rowHeight = m_tabRow->visibleHeightFor(width(), height() / 2);
    // The tab row overlaps the pane's top edge as far as the style says, so that the active tab
    // joins the page below it.
    m_tabRow->setGeometry(0, 0, width(), rowHeight);
    const QStyleOptionTabWidgetFrame option = frameOption(size(), rowHeight);
    const QRect page = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    m_stack->setGeometry(page);
    // Only the frame around the page is this control's own painting. Leaving the page out keeps
    // a relayout (a new page's web view asks for one as its renderer starts) from redrawing the
    // whole web view.
    update(QRegion(rect()).subtracted(page));
}

int PageControl::heightForWidth(int width) const {
    // Layouts take this as the least height at that width: the least page, its frame, and the
    // rows of tabs as far as they take no more room than those two (so never more than half).
    const int rows = m_tabRow->heightForWidth(width);
    const QMargins margins = pageMargins(rows);
    const int rest = margins.top() - rows + margins.bottom() + m_stack->minimumSizeHint().height();
    return rest + m_tabRow->visibleHeightFor(width, rest);
}

// Room for a tab row and a page area of these sizes, with the frame between them.
QSize PageControl::sizeAround(QSize row, QSize page) const {
    const QMargins margins = pageMargins(row.height());
    return QSize(std::max(row.width(), page.width() + margins.left() + margins.right()),
                 page.height() + margins.top() + margins.bottom());
}

QSize PageControl::sizeHint() const {
    return sizeAround(m_tabRow->sizeHint(), m_stack->sizeHint());
}

QSize PageControl::minimumSizeHint() const {
    return sizeAround(m_tabRow->minimumSizeHint(), m_stack->minimumSizeHint());
}

bool PageControl::event(QEvent* event) {
    // The tab row asks for room again when its font or style changed.
    if (event->type() == QEvent::LayoutRequest)
        layoutChildren();
    return QWidget::event(event);
}

void PageControl::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame option = frameOption(size(), m_tabRow->height());
    option.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, option);
}

void PageControl::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void PageControl::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        selectNextPage(!back);
        return;
    }
    QWidget::keyPressEvent(event);
}
