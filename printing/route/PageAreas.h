// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PageRuleReader.h"
#include "printing/route/PagesPerSheet.h"

#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

// Pages whose own `@page` rule gives them other margins than the rest: a first page with room
// for the school's heading, a named page. The engine applies no `@page` margin once it is handed
// margins, but lays each page out on the size its rule gives; so each page is laid out, with no
// margins, on what its margins leave of its paper, and then put in its place on that paper.
struct PageArea {
    QString selector;   // "" for every page, ":first", "wide", "wide:first"
    QPageLayout layout; // the paper and margins that page gets
};

// Each kind of page's paper, every page's first: `asked` with the page's rules applied.
QList<PageArea> pageAreas(const QPageLayout& asked, const PageRuleReading& reading);

// Whether some kind of page gets other margins than every page: only then are areas needed.
bool marginsDifferByPage(const QList<PageArea>& areas);

// Script (for the shell's world) laying each kind of page out on its area from now on, and the
// one undoing it.
QString addPageAreasScript(const QList<PageArea>& areas);
QString removePageAreasScript();

// What the engine is handed: every page's area, with no margins.
QPageLayout areaLayout(const PageArea& everyPage);

// The paper for the PDF page at `index`, laid out on an area of `size` points, and its place on
// it (points from the paper's top-left corner). `startsAtFirst`: the PDF's first page is the
// document's. Kinds of page are told apart by their area's size; of two alike, the first counts.
PagesPerSheet::Sheet paperForPage(const QList<PageArea>& areas, int index, bool startsAtFirst,
                                  QSizeF size);
