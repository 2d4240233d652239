// SPDX-License-Identifier: MIT
#pragma once

class QUrl;
class QWebEngineNewWindowRequest;
class QWebEnginePage;

// New windows a page asks for, opened in the page the shell handed back for them.
//
// A window opened on its first, empty document (window.open('') or window.open('about:blank'))
// that its opener then writes into is how many sites build their print windows. Qt WebEngine
// before 6.8 ends the whole program (SIGSEGV) as soon as such a document paints its first text
// or image in view: the main frame then reports the colour scheme it inferred, and the engine
// reads the window's web preferences to record it. Those preferences are made by the window's
// first navigation, and a document written into a window that never navigated has had none.
// Such a window therefore starts hidden; a hidden frame is loaded into it, which makes the
// preferences, then taken out again, and only then is the window shown.
namespace EmptyDocumentWindow {

// Whether a window asked for `requestedUrl` stays on its first, empty document.
bool isEmptyDocument(const QUrl& requestedUrl);

// Whether this engine needs the window prepared before it is shown.
bool engineNeedsPreparation();

// Opens `request` in `page`, prepared as above where it must be.
void openIn(QWebEngineNewWindowRequest& request, QWebEnginePage* page);

} // namespace EmptyDocumentWindow
