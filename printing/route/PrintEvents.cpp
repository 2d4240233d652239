// SPDX-License-Identifier: MIT
#include "printing/route/PrintEvents.h"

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

  window.tikuPrint = {
    open() {
      if (!gate.open) { gate.open = true; gate.delivered = false; }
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

QString openPrintScript() {
    return QStringLiteral("window.tikuPrint && window.tikuPrint.open(); true");
}

QString closePrintScript() {
    return QStringLiteral("window.tikuPrint && window.tikuPrint.close(); true");
}
