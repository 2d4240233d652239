// SPDX-License-Identifier: MIT
#pragma once

class QWebEngineProfile;
class QWidget;

// What the window's close does with the downloads still running, as browsers do: with `ask`, a
// box over `parent` says how many are in progress ("正在下载……") and lets the user keep the
// window open for them; closed anyway (or without asking), they are cancelled, which removes
// their partial files. Returns whether the window may close.
bool settleDownloadsBeforeClose(QWebEngineProfile* profile, QWidget* parent, bool ask);

// The caption of that box.
inline const char* downloadsClosingCaption() {
    return "正在下载……";
}
