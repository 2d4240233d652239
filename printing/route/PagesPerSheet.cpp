// SPDX-License-Identifier: MIT
#include "printing/route/PagesPerSheet.h"

#include <algorithm>

namespace PagesPerSheet {

namespace {

// A size with its shorter side first.
QSizeF upright(const QSizeF& size) {
    return {std::min(size.width(), size.height()), std::max(size.width(), size.height())};
}

bool isLandscape(const QSizeF& size) {
    return size.width() > size.height();
}

// Columns and rows of a sheet of `perSheet` pages lying as `sheetLandscape` says.
QSize gridOf(int perSheet, bool sheetLandscape) {
    // A count other than 2 or 4 gets a single cell.
    if (perSheet == 2)
        return sheetLandscape ? QSize(2, 1) : QSize(1, 2);
    if (perSheet == 4)
        return {2, 2};
    return {1, 1};
}

} // namespace

QList<int> offered() {
    return {1, 2, 4};
}

bool isOffered(int perSheet) {
    return offered().contains(perSheet);
}

// The share is worked out on the upright paper and stored upright; the orientation is applied
// separately by the layout. Two pages on A3 (297 x 420 mm) get 210 x 297, which is A4.
QPageLayout pageLayout(const QPageLayout& sheet, int perSheet) {
    if (perSheet <= 1 || !isOffered(perSheet) || !sheet.isValid())
        return sheet;
    const QSizeF paper = upright(sheet.pageSize().size(QPageSize::Millimeter));
    // Two pages halve the sheet across its length, four halve it both ways.
    const QSizeF share = perSheet == 2 ? QSizeF(paper.height() / 2, paper.width())
                                       : QSizeF(paper.width() / 2, paper.height() / 2);
    // The fuzzy match lets 105 x 148.5 mm, a quarter of A4, be taken as A6, which is 148 mm long.
    return QPageLayout(QPageSize(upright(share), QPageSize::Millimeter, {}, QPageSize::FuzzyMatch),
                       sheet.orientation(), sheet.margins(QPageLayout::Millimeter),
                       QPageLayout::Millimeter);
}

Sheet sheetFor(const QPageSize& paper, int perSheet, const QList<QSizeF>& pages) {
    const QSizeF first = pages.value(0, paper.size(QPageSize::Point));
    // Two pages turn the sheet against the first page, as they halve its length; a square page
    // counts as upright. Without pages, the paper stands in for the first one.
    const bool sheetLandscape = perSheet == 2 ? !isLandscape(first) : isLandscape(first);
    const QSizeF points = upright(paper.size(QPageSize::Point));
    Sheet sheet;
    sheet.size = sheetLandscape ? points.transposed() : points;
    const QSize grid = gridOf(perSheet, sheetLandscape);
    const QSizeF cell(sheet.size.width() / grid.width(), sheet.size.height() / grid.height());
    for (qsizetype i = 0; i < pages.size() && i < grid.width() * grid.height(); ++i) {
        const QSizeF page = pages[i];
        // An empty place keeps the places in step with the pages by index.
        if (page.isEmpty()) {
            sheet.places << QRectF();
            continue;
        }
        // The tighter side decides, so the page keeps its proportions. An A4 page (595 x 842
        // points) in half of a lying A3 sheet (595.5 x 842) gets scale 1.
        const qreal scale = std::min(cell.width() / page.width(), cell.height() / page.height());
        const QSizeF placed = page * scale;
        const QPointF corner((i % grid.width()) * cell.width(), (i / grid.width()) * cell.height());
        sheet.places << QRectF(
            corner + QPointF(cell.width() - placed.width(), cell.height() - placed.height()) / 2,
            placed);
    }
    return sheet;
}

// Rounds up: 5 pages at 2 to a sheet take (5 + 1) / 2 = 3 sheets. A `perSheet` below 1 counts as
// 1.
int sheetCount(int pageCount, int perSheet) {
    const int per = std::max(1, perSheet);
    return (std::max(0, pageCount) + per - 1) / per;
}

} // namespace PagesPerSheet
