// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPagesView.h"

#include "app/Application.h"
#include "app/DesignedSize.h"
#include "printing/dialog/PdfPageSheet.h"
#include "printing/dialog/PdfPageSource.h"
#include "printing/route/PagesPerSheet.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kGap = 16;
constexpr int kMinimumWidth = 120;
// Sheets made in one turn of the event loop: a few dozen take the window a few milliseconds.
constexpr int kSheetsPerSlice = 40;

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

void PdfPagesView::showPages(PdfPageSource* source, const QList<int>& pages, bool grayscale,
                             const PreviewSheets& sheets) {
    if (m_document != source) {
        if (m_document)
            m_document->disconnect(this);
        if (source)
            connect(source, &PdfPageSource::drawn, this,
                    Application::guarded([this](int page, QSize pixels, const QImage& image) {
                        pageDrawn(page, pixels, image);
                    }));
    }
    m_document = source;
    m_pages = pages;
    m_grayscale = grayscale;
    m_sheetsOf = sheets;
    redraw();
}

void PdfPagesView::showMessage(const QString& text) {
    if (m_document)
        m_document->disconnect(this);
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

void PdfPagesView::pageDrawn(int page, QSize pixels, const QImage& image) {
    for (PdfPageSheet* sheet : std::as_const(m_sheets))
        if (sheet->pages().contains(page))
            sheet->setDrawn(page, pixels, image);
}

QList<QImage> PdfPagesView::sheets() const {
    QList<QImage> images;
    for (PdfPageSheet* sheet : m_sheets)
        images << sheet->image();
    return images;
}

void PdfPagesView::redraw() {
    clear();
    ++m_layout;
    if (m_document)
        addSheets(m_layout, 0);
}

// A long paper's sheets come a slice at a time, the window answering in between.
void PdfPagesView::addSheets(quint64 layout, qsizetype from) {
    if (layout != m_layout || !m_document)
        return;
    const int width =
        std::max(designed(this, kMinimumWidth), viewport()->width() - 2 * designed(this, kGap));
    const int perSheet = std::max(1, m_sheetsOf.perSheet);
    const qsizetype to = std::min(m_pages.size(), from + qsizetype(kSheetsPerSlice) * perSheet);
    for (qsizetype first = from; first < to; first += perSheet) {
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
        m_column->insertWidget(m_column->count() - (from > 0 ? 1 : 0), sheet, 0, Qt::AlignHCenter);
        m_column->insertWidget(m_column->count() - (from > 0 ? 1 : 0), number);
        m_sheets << sheet;
    }
    if (from == 0)
        m_column->addStretch(1);
    if (to < m_pages.size())
        QTimer::singleShot(0, this,
                           Application::guarded([this, layout, to] { addSheets(layout, to); }));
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
