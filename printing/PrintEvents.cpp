// SPDX-License-Identifier: MIT
#include "printing/PrintEvents.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const char gateName[] = "tiku-print-events";

// Capturing listeners added before any of the page's own run first and stop what the page must
// not see. The isolated world shares the DOM (and so the events) but none of the page's script.
const char gateScript[] = R"JS(
(() => {
  const gate = { open: false, delivered: false, closing: false };
  const filter = (event) => {
    if (event.type === 'beforeprint' && gate.open && !gate.delivered) {
      gate.delivered = true;
      return;
    }
    if (event.type === 'afterprint' && gate.closing)
      return;
    event.stopImmediatePropagation();
  };
  window.addEventListener('beforeprint', filter, true);
  window.addEventListener('afterprint', filter, true);

  const pageRule = () => {
    const rule = {};
    const visit = (rules) => {
      for (const r of rules) {
        if (r instanceof CSSPageRule && r.selectorText === '') {
          const s = r.style;
          for (const [key, css] of [['size', 'size'], ['marginTop', 'margin-top'],
                                    ['marginRight', 'margin-right'], ['marginBottom', 'margin-bottom'],
                                    ['marginLeft', 'margin-left']]) {
            const value = s.getPropertyValue(css);
            if (value) rule[key] = value;
          }
        } else if (r instanceof CSSMediaRule) {
          const media = r.media.mediaText;
          if (!media || /\b(print|all)\b/.test(media)) visit(r.cssRules);
        } else if (r instanceof CSSImportRule && r.styleSheet) {
          visitSheet(r.styleSheet);
        }
      }
    };
    const visitSheet = (sheet) => {
      try { visit(sheet.cssRules); } catch (e) { /* another origin's sheet: unreadable */ }
    };
    for (const sheet of document.styleSheets) visitSheet(sheet);
    return JSON.stringify(rule);
  };

  window.tikuPrint = {
    open() {
      if (!gate.open) { gate.open = true; gate.delivered = false; }
      return pageRule();
    },
    close() {
      if (gate.open && gate.delivered) {
        gate.closing = true;
        try { window.dispatchEvent(new Event('afterprint')); } finally { gate.closing = false; }
      }
      gate.open = false;
      gate.delivered = false;
    },
  };
})();
)JS";

} // namespace

void installPrintEventGate(QWebEngineProfile* profile) {
    if (!profile->scripts()->find(QString::fromLatin1(gateName)).isEmpty())
        return;
    QWebEngineScript script;
    script.setName(QString::fromLatin1(gateName));
    script.setSourceCode(QString::fromUtf8(gateScript));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    profile->scripts()->insert(script);
}

QString openPrintAndReadPageRuleScript() {
    return QStringLiteral("window.tikuPrint ? window.tikuPrint.open() : '{}'");
}

QString closePrintScript() {
    return QStringLiteral("window.tikuPrint && window.tikuPrint.close(); true");
}
