// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/CssPageRule.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The page's own `@page` rule for every page, read in the shell's script world the way the
// engine's cascade gives it: only sheets (and `<link>`/`<style>` owners, `@import`s, `@media`
// blocks) whose media take print, `@supports` blocks whose condition holds, later rules over
// earlier ones unless an earlier one is `!important`.
struct PageRuleReading {
    CssPageRule rule; // every page's, but for those below
    // What a first page or a named one gets instead, with `rule` under it, by selector
    // (":first", "wide", "wide:first"); empty when the page has no such rules.
    QMap<QString, CssPageRule> pages;
    // Sheets the page may not read itself (another origin's, fetched without CORS), by URL, in
    // the order they count: their text has to be fetched and handed to the next reading.
    QStringList unreadableSheets;
};

// Script returning the reading as JSON; `sheetTexts` holds the text of sheets fetched by the
// shell, by URL, read in their place as if the page could read them.
QString readPageRuleScript(const QHash<QString, QString>& sheetTexts);

// The reading from what that script returned; nothing asked when it is not one.
PageRuleReading pageRuleReadingFromJson(const QString& json);
