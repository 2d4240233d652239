// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPageSheet.h"

#include <QPainter>
#include <QPdfDocument>

PdfPageSheet::PdfPageSheet(QPdfDocument* document, int page, bool grayscale, int width,
                           QWidget* parent)
    : QWidget(parent), m_document(document), m_page(page), m_grayscale(grayscale) {
    const QSizeF points = document->pagePointSize(page);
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
        painter.drawImage(0, 0, m_document->render(m_page, pixels));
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
