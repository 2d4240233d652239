// SPDX-License-Identifier: MIT
#pragma once

#include <QPageLayout>
#include <QString>

// What a page's CSS `@page` rule asks of the paper: its `size` and its margins, as the page's
// style sheets give them (e.g. "A3 landscape", "250mm 353mm", "10mm"). Empty: not asked.
struct CssPageRule {
    QString size;
    QString marginTop;
    QString marginRight;
    QString marginBottom;
    QString marginLeft;
};

// `layout` with what `rule` asks applied, as a browser does: a named or measured size (and
// orientation) replaces the paper, an orientation alone turns it, and each margin the rule gives
// replaces that margin. What cannot be read (percentages, "auto", unknown names) is left as it is.
QPageLayout applyCssPageRule(const QPageLayout& layout, const CssPageRule& rule);

// `layout` on a paper of `widthMm` by `heightMm` as laid out (wider than high: landscape), its
// margins kept; a standard size keeps its name.
QPageLayout withPaperSize(const QPageLayout& layout, double widthMm, double heightMm);

// A CSS length in millimetres ("10mm", "1cm", "0.5in", "12pt", "96px", "6pc", "40Q", "0");
// negative when it is not a length.
double cssLengthInMillimetres(const QString& text);
