// SPDX-License-Identifier: MIT
#include "ui/controls/StatusBar.h"

#include "app/DesignedSize.h"
#include "ui/controls/AccessibleFactory.h"

#include <QAccessible>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {
// Room between the bar's top edge and the panels, and between two panels, as the classic bar has,
// in pixels at 96 dpi.
constexpr int kTopMargin = 2;
constexpr int kGap = 2;
constexpr int kTextMargin = 3;
constexpr int kBevel = 1;
constexpr int kLeastHeight = 20;
} // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    installControlsAccessibility();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusBar::addPanel(const QString& text, int width, Qt::Alignment alignment) {
    m_panels.append(Panel{text, std::max(width, 0), alignment});
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectCreated);
        event.setChild(panelCount() - 1);
        QAccessible::updateAccessibility(&event);
    }
}

QString StatusBar::panelText(int index) const {
    return m_panels.value(index).text;
}

void StatusBar::setPanelText(int index, const QString& text) {
    if (index < 0 || index >= panelCount() || m_panels[index].text == text)
        return;
    m_panels[index].text = text;
    update(panelRect(index));
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
    emit panelTextChanged(index);
}

int StatusBar::panelWidth(int index) const {
    return m_panels.value(index).width;
}

void StatusBar::setPanelWidth(int index, int width) {
    if (index < 0 || index >= panelCount())
        return;
    m_panels[index].width = std::max(width, 0);
    updateGeometry();
    update();
}

Qt::Alignment StatusBar::panelAlignment(int index) const {
    return m_panels.value(index).alignment;
}

QRect StatusBar::panelRect(int index) const {
    if (index < 0 || index >= panelCount())
        return QRect();
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += m_panels[i].width;
    const bool last = index == panelCount() - 1;
    const int width = last ? std::max(this->width() - x, 0) : m_panels[index].width;
    return QRect(x, 0, width, height());
}

QSize StatusBar::sizeHint() const {
    int width = 0;
    for (const Panel& panel : m_panels)
        width += panel.width;
    return QSize(width, std::max(designed(this, kLeastHeight),
                                 fontMetrics().height() + designed(this, kTopMargin + 4)));
}

void StatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < panelCount(); ++i) {
        const QRect panel = panelRect(i);
        const bool last = i == panelCount() - 1;
        const QRect bevel =
            panel.adjusted(0, designed(this, kTopMargin), last ? 0 : -designed(this, kGap), 0);
        if (bevel.width() <= 0)
            continue;
        const int line = designed(this, kBevel);
        qDrawShadePanel(&painter, bevel, palette(), true, line);
        // drawText clips to the rect it is given.
        const int margin = designed(this, kTextMargin);
        const QRect text = bevel.adjusted(margin, line, -margin, -line);
        const Qt::Alignment horizontal = m_panels[i].alignment & Qt::AlignHorizontal_Mask;
        painter.drawText(text, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                         m_panels[i].text);
    }
}
