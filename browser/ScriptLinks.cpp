// SPDX-License-Identifier: MIT
#include "browser/ScriptLinks.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// In the shell's own script world: the page's scripts neither see nor change it. A link whose
// target names a frame or window that exists is left to the engine, which runs the script there;
// for `_blank`, or a name nothing has, the link targets its own frame just before the click's
// default action, and its target is put back right after.
//
// A name is looked for as the engine does: in every frame of the page, of its opener's page and
// of the pop-ups these opened (each top-level document adds itself to its opener's list). A
// cross-origin window tells its children's names, not its own.
const char kScriptLinksInTheirPage[] = R"JS(
(function () {
    function read(get) {
        try { return get(); } catch (e) { return undefined; }
    }
    var popups = [];
    window.tikuShellPopups = popups;
    if (window === window.top) {
        var opener = read(function () { return window.opener; });
        var theirs = opener && read(function () { return opener.tikuShellPopups; });
        if (theirs && theirs.indexOf(window) < 0)
            theirs.push(window);
    }
    function framesUnder(top, into) {
        into.push(top);
        var count = read(function () { return top.frames.length; }) || 0;
        for (var i = 0; i < count; ++i) {
            var child = read(function () { return top.frames[i]; });
            if (child)
                framesUnder(child, into);
        }
        return into;
    }
    function isNamed(w, name) {
        if (read(function () { return w.name; }) === name)
            return true;
        var child = read(function () { return w[name]; });
        return !!child && child !== w && read(function () { return child.parent === w; }) === true;
    }
    function namesAWindow(name) {
        var tops = [];
        function add(top) {
            if (!top || tops.indexOf(top) >= 0 || read(function () { return top.closed; }) !== false)
                return;
            tops.push(top);
            var opener = read(function () { return top.opener; });
            if (opener)
                add(read(function () { return opener.top; }));
            framesUnder(top, []).forEach(function (w) {
                (read(function () { return w.tikuShellPopups; }) || []).forEach(add);
            });
        }
        add(window.top);
        return tops.some(function (top) {
            return framesUnder(top, []).some(function (w) { return isNamed(w, name); });
        });
    }
    document.addEventListener('click', function (event) {
        var link = event.target instanceof Element ? event.target.closest('a[href]') : null;
        if (!link || !/^\s*javascript:/i.test(link.getAttribute('href')))
            return;
        var target = link.getAttribute('target');
        if (!target || /^_(self|parent|top)$/i.test(target) ||
            (!/^_blank$/i.test(target) && namesAWindow(target)))
            return;
        link.setAttribute('target', '_self');
        setTimeout(function () { link.setAttribute('target', target); }, 0);
    }, true);
})();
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
