// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Shows `window` maximised. Where no window manager maximises windows (an X server without one,
// as in kiosk sessions and under a bare Xvfb), the window covers its screen's available area
// itself.
void showMaximised(QWidget& window);

// Whether the platform maximises windows on request: on X11 only a window manager that says it
// does (EWMH's _NET_SUPPORTED lists both maximised states); every other platform does.
bool windowManagerMaximises();

// Brings `window`, while it is open, in front of the others and gives it the focus, as a second
// start of the program asks; a minimised window comes back maximised.
void bringForward(QWidget& window);
