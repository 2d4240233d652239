// SPDX-License-Identifier: MIT
#include "browser/ScriptLinks.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// In the shell's own script world: the page's scripts neither see nor change it. Just before the
// click's default action the link targets its own frame; its target is put back right after.
const char kScriptLinksInTheirPage[] = R"JS(
document.addEventListener('click', function (event) {
    var link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link || !/^\s*javascript:/i.test(link.getAttribute('href')))
        return;
    var target = link.getAttribute('target');
    if (!target || /^_(self|parent|top)$/i.test(target))
        return;
    link.setAttribute('target', '_self');
    setTimeout(function () { link.setAttribute('target', target); }, 0);
}, true);
)JS";

} // namespace

void runScriptLinksInTheirPage(QWebEngineProfile* profile) {
    QWebEngineScript script;
    script.setName(QStringLiteral("tiku-shell script links"));
    script.setSourceCode(QString::fromLatin1(kScriptLinksInTheirPage));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    profile->scripts()->insert(script);
}
