// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPageSheet.h"

#include "printing/dialog/PdfPageSource.h"

#include <QPainter>
#include <utility>

PdfPageSheet::PdfPageSheet(PdfPageSource* source, int page, bool grayscale, int width,
                           QWidget* parent)
    : QWidget(parent), m_source(source), m_page(page), m_grayscale(grayscale) {
    const QSizeF points = source->pagePointSize(page);
    const qreal aspect = points.width() > 0 ? points.height() / points.width() : 1.0;
    setFixedSize(width, qRound(width * aspect));
}

QSize PdfPageSheet::pixels() const {
    return size() * devicePixelRatioF();
}

void PdfPageSheet::setDrawn(QSize pixels, const QImage& page) {
    if (pixels != this->pixels())
        return;
    QImage paper(pixels, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        painter.drawImage(0, 0, page);
    }
    if (m_grayscale)
        paper = paper.convertToFormat(QImage::Format_Grayscale8);
    paper.setDevicePixelRatio(devicePixelRatioF());
    m_image = paper;
    update();
}

QImage PdfPageSheet::image() {
    if (m_image.isNull() && m_source)
        setDrawn(pixels(), m_source->drawNow(m_page, pixels()));
    return m_image;
}

void PdfPageSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_image.isNull()) {
        painter.drawImage(rect(), m_image);
        return;
    }
    painter.fillRect(rect(), Qt::white);
    if (!std::exchange(m_asked, true) && m_source)
        m_source->requestPage(m_page, pixels());
}
