// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PagesPerSheet.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class PdfPageSource;

// One page of a PDF as a white sheet of a given width, or several pages placed on one sheet;
// drawn the first time it comes into view, so that a long document costs only the pages looked
// at. Its pages are drawn off the window's thread: the sheet stays white until their pictures
// have come.
class PdfPageSheet : public QWidget {
    Q_OBJECT
public:
    PdfPageSheet(PdfPageSource* source, int page, bool grayscale, int width,
                 QWidget* parent = nullptr);
    // `pages` (0-based) in the places `sheet` gives them.
    PdfPageSheet(PdfPageSource* source, const QList<int>& pages, const PagesPerSheet::Sheet& sheet,
                 bool grayscale, int width, QWidget* parent = nullptr);

    const QList<int>& pages() const { return m_pages; }
    // The sheet as drawn, drawing it now (and waiting for it) if it has not been yet.
    QImage image();
    // The picture of `page`, asked for `pixels` large, has come.
    void setDrawn(int page, QSize pixels, const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pixels() const;
    // Where the sheet's `index`th page goes, in the sheet's pixels.
    QRect placeOf(qsizetype index) const;
    void compose();

    QPointer<PdfPageSource> m_source;
    QList<int> m_pages;
    PagesPerSheet::Sheet m_sheet;
    bool m_grayscale;
    bool m_asked = false;
    QHash<int, QImage> m_drawn; // the pages' pictures come so far
    QImage m_image;
};
