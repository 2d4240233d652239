// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

// Several pages printed on one sheet, as schools print two A4 papers side by side on an A3 sheet.
// The sheet is the paper chosen; each page is laid out on its share of it, so that the pages keep
// their own size: two pages to an A3 sheet are A4 pages, four to an A4 sheet A6 ones.
namespace PagesPerSheet {

// The numbers of pages to a sheet the print dialog offers.
QList<int> offered();
bool isOffered(int perSheet);

// The paper each page is laid out on when `sheet` (the paper chosen, the pages' orientation and
// their margins) takes `perSheet` pages: its share of the sheet, in the same orientation and with
// the same margins. For one page to a sheet, `sheet` itself.
QPageLayout pageLayout(const QPageLayout& sheet, int perSheet);

// One sheet: its size and where each of its pages goes, in points from its top-left corner.
struct Sheet {
    QSizeF size;
    QList<QRectF> places;
};

// The sheet of `paper` for the pages of sizes `pages` (in points; at most `perSheet` of them),
// turned as users expect for its first page: two upright pages side by side on a sheet lying on
// its side, two lying pages one above the other on an upright sheet, four in the pages' own
// orientation. Left to right, then top to bottom; each page as large as its share of the sheet
// allows, in the middle of it.
Sheet sheetFor(const QPageSize& paper, int perSheet, const QList<QSizeF>& pages);

// How many sheets `pageCount` pages take.
int sheetCount(int pageCount, int perSheet);

} // namespace PagesPerSheet
