// SPDX-License-Identifier: MIT
#pragma once

#include "ui/controls/TabSheet.h"

#include <QList>
#include <QWidget>

class QStackedWidget;
class QStyleOptionTabWidgetFrame;
class TabRow;

// A tab control whose tab row wraps onto further rows when the tabs do not fit on one, over a
// page area that shows the active sheet. The sheet coming into view takes the keyboard focus,
// except while the tab row has it.
class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    ~PageControl() override;

    int PageCount() const { return int(m_pages.size()); }
    TabSheet* Pages(int index) const { return m_pages.value(index); }
    int indexOf(const TabSheet* sheet) const;

    TabSheet* ActivePage() const { return m_active; }
    // Shows `sheet`; nullptr or a sheet of another control is ignored.
    void setActivePage(TabSheet* sheet);
    // Activates the next (or previous) page, wrapping around at either end.
    void selectNextPage(bool forward = true);

    // The tab row and where each tab sits on it (tab row coordinates); for hit tests and tests.
    QWidget* tabRow() const;
    QRect tabRect(int index) const;
    int tabAt(QPoint pos) const; // tab row coordinates; -1 outside every tab
    int rowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A mouse press on the tab row (never on the page area). A double-click arrives as a first
    // press with doubleClick false, then a second press with doubleClick true. A left press on a
    // tab makes that tab active before this is emitted.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool doubleClick,
                   QPoint pos);
    void activePageChanged(TabSheet* sheet);
    // Emitted after the page list changed (attach, detach, caption); the tab row relayouts.
    void pagesChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TabSheet;
    void attach(TabSheet* sheet);
    void detach(TabSheet* sheet); // activates the page that followed, wrapping to the first
    void captionChanged(TabSheet* sheet);
    void hintChanged(TabSheet* sheet);
    void activate(TabSheet* sheet); // nullptr when no page is left
    void releaseFocus(TabSheet* sheet);
    void giveFocus(TabSheet* sheet);
    void pageListChanged(); // relayouts, then emits pagesChanged
    void layoutChildren();
    QStyleOptionTabWidgetFrame frameOption(QSize size, int rowHeight) const;
    QSize sizeAround(QSize row, QSize page) const;
    QMargins pageMargins(int rowHeight) const; // around the page area, tab row included

    QList<TabSheet*> m_pages;
    TabSheet* m_active = nullptr;
    TabRow* m_tabRow = nullptr;
    QStackedWidget* m_stack = nullptr;
};
