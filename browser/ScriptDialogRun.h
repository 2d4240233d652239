// SPDX-License-Identifier: MIT
#pragma once

class QDialog;
class QObject;

// Runs `box`, a page's script dialog, as browsers run one: over its window, which takes no input
// while the box is open but can still be closed. A close of the window closes the box (as
// cancelled) before the window's own close goes ahead, and from then on that window takes no
// further script dialogs. Returns once the box is closed, or deleted (with its tab): `box` is
// then not to be touched again, so callers make it on the heap and watch it. While another
// script dialog is open over the same window, `box` is not shown and returns as cancelled.
void runScriptDialog(QDialog& box);

// Whether a script dialog is open: its loop runs as a modal box's would, and, like one, takes
// the presses meant for it (application-wide hooks should leave them alone).
bool scriptDialogOpen();

// Whether a close has reached `window` while one of its script dialogs was open.
bool scriptDialogsClosedIn(const QObject* window);
// For a window whose close did not happen after all: its pages' script dialogs show again.
void allowScriptDialogsAgainIn(QObject* window);
