// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PagesPerSheet.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPdfDocument;

// One page of a PDF as a white sheet of a given width, or several pages placed on one sheet;
// drawn the first time it comes into view, so that a long document costs only the pages looked
// at.
class PdfPageSheet : public QWidget {
    Q_OBJECT
public:
    PdfPageSheet(QPdfDocument* document, int page, bool grayscale, int width,
                 QWidget* parent = nullptr);
    // `pages` (0-based) in the places `sheet` gives them.
    PdfPageSheet(QPdfDocument* document, const QList<int>& pages, const PagesPerSheet::Sheet& sheet,
                 bool grayscale, int width, QWidget* parent = nullptr);

    // The sheet as drawn, drawing it now if it has not been yet.
    QImage image();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QPdfDocument> m_document;
    QList<int> m_pages;
    PagesPerSheet::Sheet m_sheet;
    bool m_grayscale;
    QImage m_image;
};
