// SPDX-License-Identifier: MIT
#include "ui/controls/TabSheet.h"

#include "ui/controls/PageControl.h"

#include <QAccessible>
#include <QVBoxLayout>

TabSheet::TabSheet(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TabSheet::~TabSheet() {
    // The child control goes with the QWidget part, after the tab has gone.
    if (m_control)
        m_control->detach(this);
}

void TabSheet::setName(const QString& name) {
    setObjectName(name);
}

void TabSheet::setCaption(const QString& caption) {
    if (caption == m_caption)
        return;
    m_caption = caption;
    if (m_control)
        m_control->captionChanged(this);
    if (QAccessible::isActive()) {
        // The sheet is named by its caption too.
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TabSheet::setHint(const QString& hint) {
    if (hint == m_hint)
        return;
    m_hint = hint;
    if (m_control)
        m_control->hintChanged(this);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TabSheet::setPageControl(PageControl* control) {
    if (control == m_control)
        return;
    if (m_control) {
        m_control->detach(this);
        m_control = nullptr;
        if (!control)
            setParent(nullptr);
    }
    m_control = control;
    if (control)
        control->attach(this);
}

void TabSheet::insertControl(QWidget* control) {
    QWidget* previous = firstControl();
    if (control == previous)
        return;
    // Adopt the new control first: it may be a child of the one that goes.
    if (control)
        layout()->addWidget(control);
    delete previous;
    if (control) {
        // Show and place it now rather than on the next pass of the event loop, as the layout
        // would, so that the sheet is complete on return; a control hidden on purpose stays so.
        if (!(control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            control->setVisible(true);
        layout()->activate();
        if (m_control && m_control->ActivePage() == this)
            m_control->giveFocus(this);
    }
}

QWidget* TabSheet::firstControl() const {
    return findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}
