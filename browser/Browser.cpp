// SPDX-License-Identifier: MIT
#include "browser/Browser.h"

#include "app/Application.h"

// A handler may delete this browser (a tab closing, the main tab being replaced), so each one is
// called from a copy and nothing touches the browser's members afterwards.

void Browser::raiseNewWindow2(BrowserDispatch& ppDisp, bool& cancel) {
    if (auto handler = OnNewWindow2)
        Application::guard([&] { handler(this, ppDisp, cancel); });
}

void Browser::raiseCommandStateChange(int command, bool enable) {
    if (auto handler = OnCommandStateChange)
        Application::guard([&] { handler(this, command, enable); });
}

void Browser::raiseBeforeNavigate2(BeforeNavigateArgs& args, bool& cancel) {
    if (auto handler = OnBeforeNavigate2)
        Application::guard([&] { handler(this, args, cancel); });
}

void Browser::raiseDownloadBegin() {
    if (auto handler = OnDownloadBegin)
        Application::guard([&] { handler(this); });
}

void Browser::raiseDownloadComplete() {
    if (auto handler = OnDownloadComplete)
        Application::guard([&] { handler(this); });
}

void Browser::deliverCloseAnswer(const CloseAnswer& answer, bool mayClose) {
    if (answer)
        Application::guard([&] { answer(mayClose); });
}

void Browser::clearHandlers() {
    OnNewWindow2 = nullptr;
    OnCommandStateChange = nullptr;
    OnBeforeNavigate2 = nullptr;
    OnDownloadBegin = nullptr;
    OnDownloadComplete = nullptr;
    OnTitleChange = nullptr;
    OnDownloadOnly = nullptr;
    OnWindowClosing = nullptr;
}

void Browser::raiseTitleChange() {
    if (auto handler = OnTitleChange)
        Application::guard([&] { handler(this); });
}

void Browser::raiseDownloadOnly() {
    if (auto handler = OnDownloadOnly)
        Application::guard([&] { handler(this); });
}

void Browser::raiseWindowClosing() {
    if (auto handler = OnWindowClosing)
        Application::guard([&] { handler(this); });
}
