// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWebEngineProfile;

// The page's beforeprint and afterprint events, around the shell's printing rather than where
// the engine fires them (as window.print() returns, and around every PDF it makes). A script in
// a world of the shell's own, unseen by the page, holds them back: while a print is open the
// first beforeprint reaches the page, and one afterprint when the print ends. It is the
// profile's, so that it reaches every window, also a blank pop-up its opener writes into, which
// no navigation brings a page's own scripts. The engine runs it there only once the opener's
// script has written the document: listeners the page added before (in the same turn) hear the
// engine's own events.
void installPrintEventGate(QWebEngineProfile* profile);

// Script, run in that world before each PDF is made: opens the print (beforeprint may pass).
QString openPrintScript();
// Script ending the print: the page gets its afterprint, once, if it had its beforeprint.
QString closePrintScript();
