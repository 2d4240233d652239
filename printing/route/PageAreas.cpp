// SPDX-License-Identifier: MIT
#include "printing/route/PageAreas.h"

#include "printing/route/CssPageRule.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>

namespace {

// An inch is 72 points or 25.4 mm, so 10 mm is about 28.35 points.
constexpr double pointsPerMm = 72 / 25.4;

// True for ":first" and "wide:first", false for "" and "wide".
bool isFirst(const PageArea& area) {
    return area.selector.endsWith(QLatin1String(":first"));
}

// Another rule's values over `under`'s, where it gives them.
CssPageRule over(const CssPageRule& under, const CssPageRule& rule) {
    // An empty string means the rule does not ask, so the value beneath shows through: "40mm" over
    // "10mm" gives "40mm", "" over "10mm" gives "10mm".
    const auto pick = [](const QString& mine, const QString& theirs) {
        return mine.isEmpty() ? theirs : mine;
    };
    return {pick(rule.size, under.size), pick(rule.marginTop, under.marginTop),
            pick(rule.marginRight, under.marginRight), pick(rule.marginBottom, under.marginBottom),
            pick(rule.marginLeft, under.marginLeft)};
}

// QString::number ignores the locale, so the decimal sign is the point CSS needs: 190 becomes
// "190.000mm".
QString millimetres(double mm) {
    return QString::number(mm, 'f', 3) + QLatin1String("mm");
}

} // namespace

// The list is never empty and its first entry is every page's area, which the functions below rely
// on through first(). Each other entry starts again from `asked`, with its own rule laid over the
// general one.
QList<PageArea> pageAreas(const QPageLayout& asked, const PageRuleReading& reading) {
    QList<PageArea> areas{{QString(), applyCssPageRule(asked, reading.rule)}};
    for (auto it = reading.pages.cbegin(); it != reading.pages.cend(); ++it)
        areas.append({it.key(), applyCssPageRule(asked, over(reading.rule, it.value()))});
    return areas;
}

// Compares each area with the first, ignoring differences up to 0.01 mm that unit conversion may
// leave. Areas that differ in paper size alone give false.
bool marginsDifferByPage(const QList<PageArea>& areas) {
    if (areas.isEmpty())
        return false;
    const QMarginsF every = areas.first().layout.margins(QPageLayout::Millimeter);
    for (const PageArea& area : areas) {
        const QMarginsF margins = area.layout.margins(QPageLayout::Millimeter);
        if (qAbs(margins.left() - every.left()) > 0.01 ||
            qAbs(margins.top() - every.top()) > 0.01 ||
            qAbs(margins.right() - every.right()) > 0.01 ||
            qAbs(margins.bottom() - every.bottom()) > 0.01)
            return true;
    }
    return false;
}

// The CSS is put in a one-element JSON array whose brackets are then cut off, which leaves a
// quoted and escaped string literal for replaceSync.
QString addPageAreasScript(const QList<PageArea>& areas) {
    QString css;
    for (const PageArea& area : areas) {
        // The paint rectangle is the paper less its margins: A4 with 10 mm all round gives about
        // 190 by 277 mm.
        const QSizeF size = area.layout.paintRect(QPageLayout::Millimeter).size();
        css += QStringLiteral("@page %1 { size: %2 %3 !important; margin: 0 !important; }\n")
                   .arg(area.selector, millimetres(size.width()), millimetres(size.height()));
    }
    // A sheet of the shell's own, last of the document's: the page's script never sees it.
    return QStringLiteral(R"JS((() => {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(%1);
  window.tikuPageAreas = sheet;
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  return true;
})())JS")
        .arg(QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{css})
                                   .toJson(QJsonDocument::Compact)
                                   .chopped(1)
                                   .mid(1)));
}

// Finds the sheet through the window property the adding script set, so both must run in the same
// script world. With no sheet there it changes nothing, so running it twice is harmless.
QString removePageAreasScript() {
    return QStringLiteral(R"JS((() => {
  const sheet = window.tikuPageAreas;
  delete window.tikuPageAreas;
  if (sheet)
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== sheet);
  return true;
})())JS");
}

QPageLayout areaLayout(const PageArea& everyPage) {
    const QSizeF area = everyPage.layout.paintRect(QPageLayout::Millimeter).size();
    QPageLayout layout = withPaperSize(everyPage.layout, area.width(), area.height());
    // The minimum goes first, as setMargins can refuse margins below it.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    return layout;
}

PagesPerSheet::Sheet paperForPage(const QList<PageArea>& areas, int index, bool startsAtFirst,
                                  QSizeF size) {
    // When the print starts at page 3, index 0 is that page and must not get a first page's
    // margins.
    const bool first = index == 0 && startsAtFirst;
    const PageArea* match = nullptr;
    for (const PageArea& area : areas) {
        // Size alone could confuse a first page with an ordinary one, so each is compared only
        // with areas of its own kind.
        if (isFirst(area) != first)
            continue;
        const QSizeF laidOut = area.layout.paintRect(QPageLayout::Point).size();
        // Engines round a page's box to whole points.
        if (qAbs(laidOut.width() - size.width()) < 2 &&
            qAbs(laidOut.height() - size.height()) < 2) {
            match = &area;
            break;
        }
    }
    // A page laid out on no area asked for keeps every page's margins around it.
    const QPageLayout& layout = match ? match->layout : areas.first().layout;
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter) * pointsPerMm;
    // A matched page gets the area's full paper, free of the engine's rounding. Otherwise the
    // paper is built up from the page: 500 by 700 points with 10 mm margins becomes about 556.7 by
    // 756.7.
    const QSizeF paper = match ? layout.fullRect(QPageLayout::Point).size()
                               : QSizeF(size.width() + margins.left() + margins.right(),
                                        size.height() + margins.top() + margins.bottom());
    return {paper, {QRectF(QPointF(margins.left(), margins.top()), size)}};
}
