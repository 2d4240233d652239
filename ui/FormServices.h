#pragma once

#include "config/ServerSettings.h"

#include <functional>

class Browser;

// What the main window is given from outside: how to make a browser, and the settings. Tests
// hand it a fake browser and settings of their own.
struct FormServices {
    std::function<Browser*()> createBrowser;
    ServerSettings serverSettings;
};
