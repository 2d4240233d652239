// SPDX-License-Identifier: MIT
#include "printing/route/PageRuleReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Runs in the shell's isolated world: it shares the page's DOM and style sheets, not its script.
// Media features are taken as met: only the media type tells print from screen here.
const char readerScript[] = R"JS(
((fetched) => {
  const properties = [['size', 'size'], ['marginTop', 'margin-top'],
                      ['marginRight', 'margin-right'], ['marginBottom', 'margin-bottom'],
                      ['marginLeft', 'margin-left']];
  const declared = [];
  const unreadable = [];
  const forPrint = (media) => {
    const text = (typeof media === 'string' ? media : media ? media.mediaText : '')
                     .trim().toLowerCase();
    if (!text) return true;
    return text.split(',').some((query) => {
      let words = query.trim();
      let negated = false;
      if (words.startsWith('not ')) { negated = true; words = words.slice(4).trim(); }
      else if (words.startsWith('only ')) words = words.slice(5).trim();
      const type = words.startsWith('(') ? 'all' : words.split(/[\s(]/)[0];
      const matches = type === 'all' || type === 'print';
      return negated ? !matches : matches;
    });
  };
  // A page selector this reader follows: none, ':first', a page name, or both.
  const pageSelector = /^\s*(-?[A-Za-z_][-\w]*)?\s*(:first)?\s*$/i;
  const take = (style, selector) => {
    const parts = pageSelector.exec(selector);
    if (!parts) return; // :left, :right, :blank: not followed
    const name = parts[1] || '';
    const first = !!parts[2];
    for (const [key, css] of properties) {
      const value = style.getPropertyValue(css);
      if (!value) continue;
      const important = style.getPropertyPriority(css) === 'important';
      declared.push({ name, first, key, value, important });
    }
  };
  const supported = (condition) => {
    try { return CSS.supports(condition); } catch (e) { return false; }
  };
  const visit = (rules) => {
    for (const r of rules) {
      if (r instanceof CSSPageRule) {
        take(r.style, r.selectorText);
      } else if (r instanceof CSSMediaRule) {
        if (forPrint(r.media)) visit(r.cssRules);
      } else if (r instanceof CSSSupportsRule) {
        if (supported(r.conditionText)) visit(r.cssRules);
      } else if (r instanceof CSSImportRule) {
        if (r.styleSheet && forPrint(r.media)) visitSheet(r.styleSheet);
      } else if (typeof CSSLayerBlockRule !== 'undefined' && r instanceof CSSLayerBlockRule) {
        visit(r.cssRules);
      }
    }
  };
  const visitSheet = (sheet) => {
    if (sheet.disabled || !forPrint(sheet.media)) return;
    let rules = null;
    try { rules = sheet.cssRules; } catch (e) { /* another origin's, fetched without CORS */ }
    if (rules) return visit(rules);
    if (sheet.href) visitText(sheet.href, 0);
  };
  // A sheet read from its fetched text: its @imports first, each in its place, then its rules.
  const importRule = /@import\s+(?:url\(\s*)?(["']?)([^"')\s;]+)\1\s*\)?\s*([^;]*);/gi;
  const visitText = (href, depth) => {
    if (!Object.prototype.hasOwnProperty.call(fetched, href)) {
      unreadable.push(href);
      return;
    }
    const text = fetched[href];
    if (depth < 8) {
      for (const [, , url, media] of text.matchAll(importRule)) {
        let imported = null;
        try { imported = new URL(url, href).href; } catch (e) { continue; }
        if (forPrint(media)) visitText(imported, depth + 1);
      }
    }
    const copy = new CSSStyleSheet();
    try {
      copy.replaceSync(text.replace(importRule, ''));
      visit(copy.cssRules);
    } catch (e) { /* not a style sheet: nothing asked */ }
  };
  for (const sheet of document.styleSheets) visitSheet(sheet);
  for (const sheet of document.adoptedStyleSheets || []) visitSheet(sheet);
  // What a page of that name (or none), first or not, gets: importance, then the selector's
  // specificity (a name over :first), then the later rule.
  const ruleFor = (name, first) => {
    const won = {};
    const rank = (d) => (d.important ? 4 : 0) + (d.name ? 2 : 0) + (d.first ? 1 : 0);
    for (const d of declared) {
      if ((d.name && d.name !== name) || (d.first && !first)) continue;
      if (won[d.key] && rank(won[d.key]) > rank(d)) continue;
      won[d.key] = d;
    }
    const rule = {};
    for (const key in won) rule[key] = won[key].value;
    return rule;
  };
  const pages = {};
  for (const d of declared) {
    if (!d.name && !d.first) continue;
    pages[':first'] = ruleFor('', true);
    if (d.name) {
      pages[d.name] = ruleFor(d.name, false);
      pages[d.name + ':first'] = ruleFor(d.name, true);
    }
  }
  return JSON.stringify({ rule: ruleFor('', false), pages, unreadable });
})
)JS";

// A property the script left out reads back as an undefined value, whose toString() is an empty
// string, so an empty field means that no rule declared it. The strings are handed over by
// position: their order has to stay in step with the one CssPageRule takes.
CssPageRule ruleFromJson(const QJsonObject& rule) {
    return {rule.value(QLatin1String("size")).toString(),
            rule.value(QLatin1String("marginTop")).toString(),
            rule.value(QLatin1String("marginRight")).toString(),
            rule.value(QLatin1String("marginBottom")).toString(),
            rule.value(QLatin1String("marginLeft")).toString()};
}

} // namespace

// Builds one expression: the reader function followed by its argument, an object of sheet text by
// URL. The script looks each blocked sheet up there and lists it as unreadable only when its URL
// is no key at all, so a sheet stored with an empty text counts as read and is not reported again.
QString readPageRuleScript(const QHash<QString, QString>& sheetTexts) {
    QJsonObject texts;
    // The keys have to be the very URLs an earlier reading reported: the script compares them as
    // exact strings, and an `@import` inside a fetched text is looked up by its URL resolved
    // against that sheet's own.
    for (auto it = sheetTexts.cbegin(); it != sheetTexts.cend(); ++it)
        texts.insert(it.key(), it.value());
    // The script literal ends at its closing parenthesis, without a semicolon, so that the one
    // added here calls it. Going through JSON escapes the quotes, backslashes and line breaks of
    // the style sheets, which would otherwise end or break the script. With no texts the call ends
    // in `({})`.
    return QString::fromUtf8(readerScript).trimmed() + QLatin1Char('(') +
           QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact)) +
           QLatin1Char(')');
}

// Unpacks what the script's JSON.stringify gave. A caller that finds `unreadableSheets` filled has
// only a partial reading: the rules of those sheets are not in `rule` or `pages` until their texts
// go into a further run.
PageRuleReading pageRuleReadingFromJson(const QString& json) {
    // Text that is no JSON, or JSON that is no object, gives an empty object here. Each lookup
    // below then finds nothing, and the result has empty rules, no pages and no sheets to fetch,
    // without a separate error path.
    const QJsonObject reading = QJsonDocument::fromJson(json.toUtf8()).object();
    PageRuleReading result;
    result.rule = ruleFromJson(reading.value(QLatin1String("rule")).toObject());
    // The script has already settled the cascade for each selector, so an entry is complete and
    // nothing is merged here. With `size: A4; margin-top: 2cm` for every page and `margin-top: 0`
    // for `:first`, the `:first` entry holds both A4 and 0. It is also there when the page has
    // only named rules, then with the same values as `rule`.
    const QJsonObject pages = reading.value(QLatin1String("pages")).toObject();
    for (auto it = pages.constBegin(); it != pages.constEnd(); ++it)
        result.pages.insert(it.key(), ruleFromJson(it.value().toObject()));
    // The script adds a URL each time it meets the sheet, so one imported twice comes twice. Only
    // its first place is kept: a, b, a becomes a, b. An entry that is not a string reads as empty
    // and is dropped.
    for (const QJsonValue& url : reading.value(QLatin1String("unreadable")).toArray())
        if (!url.toString().isEmpty() && !result.unreadableSheets.contains(url.toString()))
            result.unreadableSheets << url.toString();
    return result;
}
