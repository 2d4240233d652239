// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPageSheet.h"

#include "printing/dialog/PdfPageSource.h"

#include <QPainter>
#include <utility>

namespace {

// The sheet of one page: the page itself.
PagesPerSheet::Sheet pageAlone(PdfPageSource* source, int page) {
    const QSizeF points = source->pagePointSize(page);
    return {points, {QRectF(QPointF(), points)}};
}

} // namespace

PdfPageSheet::PdfPageSheet(PdfPageSource* source, int page, bool grayscale, int width,
                           QWidget* parent)
    : PdfPageSheet(source, QList<int>{page}, pageAlone(source, page), grayscale, width, parent) {}

PdfPageSheet::PdfPageSheet(PdfPageSource* source, const QList<int>& pages,
                           const PagesPerSheet::Sheet& sheet, bool grayscale, int width,
                           QWidget* parent)
    : QWidget(parent), m_source(source), m_pages(pages), m_sheet(sheet), m_grayscale(grayscale) {
    const QSizeF points = sheet.size;
    const qreal aspect = points.width() > 0 ? points.height() / points.width() : 1.0;
    setFixedSize(width, qRound(width * aspect));
}

QSize PdfPageSheet::pixels() const {
    return size() * devicePixelRatioF();
}

QRect PdfPageSheet::placeOf(qsizetype index) const {
    if (index < 0 || index >= m_sheet.places.size())
        return {};
    const QSize all = pixels();
    const qreal scale = m_sheet.size.width() > 0 ? all.width() / m_sheet.size.width() : 1;
    const QRectF place = m_sheet.places[index];
    return QRectF(place.topLeft() * scale, place.size() * scale)
        .toAlignedRect()
        .intersected(QRect(QPoint(), all));
}

void PdfPageSheet::setDrawn(int page, QSize pixels, const QImage& picture) {
    const qsizetype index = m_pages.indexOf(page);
    if (index < 0 || placeOf(index).size() != pixels)
        return; // asked for at another size: a newer request follows
    m_drawn.insert(page, picture);
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        if (!m_drawn.contains(m_pages[i]) && !placeOf(i).isEmpty())
            return;
    compose();
}

void PdfPageSheet::compose() {
    QImage paper(pixels(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        for (qsizetype i = 0; i < m_pages.size(); ++i) {
            const QRect place = placeOf(i);
            if (!place.isEmpty())
                painter.drawImage(place.topLeft(), m_drawn.value(m_pages[i]));
        }
    }
    if (m_grayscale)
        paper = paper.convertToFormat(QImage::Format_Grayscale8);
    paper.setDevicePixelRatio(devicePixelRatioF());
    m_image = paper;
    update();
}

QImage PdfPageSheet::image() {
    if (m_image.isNull() && m_source)
        for (qsizetype i = 0; i < m_pages.size(); ++i)
            if (!m_drawn.contains(m_pages[i]) && !placeOf(i).isEmpty())
                setDrawn(m_pages[i], placeOf(i).size(),
                         m_source->drawNow(m_pages[i], placeOf(i).size()));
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
        for (qsizetype i = 0; i < m_pages.size(); ++i)
            if (!placeOf(i).isEmpty())
                m_source->requestPage(m_pages[i], placeOf(i).size());
}
