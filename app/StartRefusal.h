// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Says why this start ends without a window: on standard error ("tiku-shell: MESSAGE (DETAIL)")
// and in a box for whoever started it from the desktop. The box closes itself after a while, as
// nothing waits on the answer: the start has given up either way. Call with the application
// object made.
void refuseStart(const QString& message, const QString& detail = {});

// How long the box stays unless closed first.
constexpr int kStartRefusalShownMs = 10000;
