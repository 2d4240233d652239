// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPageSheet.h"

#include <QPainter>
#include <QPdfDocument>

namespace {

// The sheet of one page: the page itself.
PagesPerSheet::Sheet pageAlone(QPdfDocument* document, int page) {
    const QSizeF points = document->pagePointSize(page);
    return {points, {QRectF(QPointF(), points)}};
}

} // namespace

PdfPageSheet::PdfPageSheet(QPdfDocument* document, int page, bool grayscale, int width,
                           QWidget* parent)
    : PdfPageSheet(document, QList<int>{page}, pageAlone(document, page), grayscale, width,
                   parent) {}

PdfPageSheet::PdfPageSheet(QPdfDocument* document, const QList<int>& pages,
                           const PagesPerSheet::Sheet& sheet, bool grayscale, int width,
                           QWidget* parent)
    : QWidget(parent), m_document(document), m_pages(pages), m_sheet(sheet),
      m_grayscale(grayscale) {
    const QSizeF points = sheet.size;
    const qreal aspect = points.width() > 0 ? points.height() / points.width() : 1.0;
    setFixedSize(width, qRound(width * aspect));
}

QImage PdfPageSheet::image() {
    if (!m_image.isNull() || !m_document)
        return m_image;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    QImage paper(pixels, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        const qreal scale = m_sheet.size.width() > 0 ? pixels.width() / m_sheet.size.width() : 1;
        for (qsizetype i = 0; i < m_pages.size() && i < m_sheet.places.size(); ++i) {
            const QRect place =
                QRectF(m_sheet.places[i].topLeft() * scale, m_sheet.places[i].size() * scale)
                    .toAlignedRect()
                    .intersected(paper.rect());
            if (!place.isEmpty())
                painter.drawImage(place.topLeft(), m_document->render(m_pages[i], place.size()));
        }
    }
    if (m_grayscale)
        paper = paper.convertToFormat(QImage::Format_Grayscale8);
    paper.setDevicePixelRatio(ratio);
    m_image = paper;
    return m_image;
}

void PdfPageSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), image());
}
