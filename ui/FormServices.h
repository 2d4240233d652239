// SPDX-License-Identifier: MIT
#pragma once

#include "config/ServerSettings.h"

#include <QString>
#include <functional>

class Browser;
class QObject;
class QWidget;

// What the main window is given from outside: how to make a browser, the settings, and where
// the preset login password comes from. Tests hand it fakes of their own.
struct FormServices {
    using PasswordDelivery = std::function<void(const QString& password, const QString& why)>;

    std::function<Browser*()> createBrowser;
    ServerSettings serverSettings;
    // Reads the preset password without blocking and delivers it while `context` lives; empty
    // means none is configured (`why` says what was missing).
    std::function<void(QObject* context, PasswordDelivery deliver)> readPresetPassword;
    // Before the window closes: settles the downloads still running (asking the user over
    // `parent` when `ask`), and returns whether the window may close. None: nothing to settle.
    std::function<bool(QWidget* parent, bool ask)> settleDownloads;
};
