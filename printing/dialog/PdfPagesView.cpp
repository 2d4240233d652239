// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPagesView.h"

#include "app/Application.h"
#include "app/DesignedSize.h"
#include "printing/dialog/PdfPageSheet.h"
#include "printing/route/PagesPerSheet.h"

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

void PdfPagesView::showPages(QPdfDocument* document, const QList<int>& pages, bool grayscale,
                             const PreviewSheets& sheets) {
    m_document = document;
    m_pages = pages;
    m_grayscale = grayscale;
    m_sheetsOf = sheets;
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
    const int perSheet = std::max(1, m_sheetsOf.perSheet);
    for (qsizetype first = 0; first < m_pages.size(); first += perSheet) {
        const QList<int> pages = m_pages.mid(first, perSheet);
        PdfPageSheet* sheet = sheetOf(pages, width);
        QStringList numbers;
        for (const int page : pages)
            numbers << QString::number(page + 1);
        auto* number = new QLabel(perSheet == 1 ? QStringLiteral("第 %1 页").arg(numbers.first())
                                                : QStringLiteral("第 %1 张纸：第 %2 页")
                                                      .arg(first / perSheet + 1)
                                                      .arg(numbers.join(QStringLiteral("、"))));
        number->setAlignment(Qt::AlignHCenter);
        number->setForegroundRole(QPalette::BrightText);
        m_column->addWidget(sheet, 0, Qt::AlignHCenter);
        m_column->addWidget(number);
        m_sheets << sheet;
    }
    m_column->addStretch(1);
}

PdfPageSheet* PdfPagesView::sheetOf(const QList<int>& pages, int width) const {
    const int perSheet = std::max(1, m_sheetsOf.perSheet);
    if (perSheet == 1)
        return new PdfPageSheet(m_document, pages.first(), m_grayscale, width);
    QList<QSizeF> sizes;
    for (const int page : pages)
        sizes << m_document->pagePointSize(page);
    return new PdfPageSheet(m_document, pages,
                            PagesPerSheet::sheetFor(m_sheetsOf.paper, perSheet, sizes), m_grayscale,
                            width);
}
