// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPagesView.h"

#include "app/Application.h"
#include "app/DesignedSize.h"
#include "printing/dialog/PdfPageSheet.h"

#include <QLabel>
#include <QPdfDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kGap = 16;
constexpr int kMinimumWidth = 120;

} // namespace

PdfPagesView::PdfPagesView(QWidget* parent)
    : QScrollArea(parent), m_content(new QWidget), m_column(new QVBoxLayout(m_content)),
      m_message(new QLabel) {
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Dark);
    // Always there, so that a page's width does not depend on whether the pages overflow.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int gap = designed(this, kGap);
    m_column->setContentsMargins(gap, gap, gap, gap);
    m_column->setSpacing(gap / 2);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    setWidget(m_content);
    // A resize redraws once the user has stopped dragging, not at every step.
    m_resized.setSingleShot(true);
    m_resized.setInterval(120);
    connect(&m_resized, &QTimer::timeout, this, Application::guarded([this] { redraw(); }));
}

void PdfPagesView::showPages(QPdfDocument* document, const QList<int>& pages, bool grayscale) {
    m_document = document;
    m_pages = pages;
    m_grayscale = grayscale;
    redraw();
}

void PdfPagesView::showMessage(const QString& text) {
    m_document = nullptr;
    m_pages.clear();
    clear();
    m_message->setText(text);
    m_column->addWidget(m_message, 1);
    m_message->show();
}

QString PdfPagesView::message() const {
    return m_message->isVisible() ? m_message->text() : QString();
}

void PdfPagesView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (m_document)
        m_resized.start();
}

void PdfPagesView::clear() {
    m_sheets.clear();
    m_column->removeWidget(m_message);
    m_message->hide();
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QList<QImage> PdfPagesView::sheets() const {
    QList<QImage> images;
    for (PdfPageSheet* sheet : m_sheets)
        images << sheet->image();
    return images;
}

void PdfPagesView::redraw() {
    clear();
    if (!m_document)
        return;
    const int width =
        std::max(designed(this, kMinimumWidth), viewport()->width() - 2 * designed(this, kGap));
    for (const int page : std::as_const(m_pages)) {
        auto* sheet = new PdfPageSheet(m_document, page, m_grayscale, width);
        auto* number = new QLabel(QStringLiteral("第 %1 页").arg(page + 1));
        number->setAlignment(Qt::AlignHCenter);
        number->setForegroundRole(QPalette::BrightText);
        m_column->addWidget(sheet, 0, Qt::AlignHCenter);
        m_column->addWidget(number);
        m_sheets << sheet;
    }
    m_column->addStretch(1);
}
