// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// A start from a terminal shows the shell's own lines ("tiku-shell: ...") and nothing else: the
// engine's reports on how it set itself up and the pages' console messages stay off unless
// QT_LOGGING_RULES asks for them, and the OpenGL context the engine cannot make where the shell
// draws in software is no fault. Qt's warnings about the XDG runtime folder stay: the shell keeps
// its socket and lock there, and a folder that is wrong is the user's to know about.
namespace EngineQuiet {

// The engine's fixed command-line flags: Chromium's log keeps to what ends the program. None when
// QT_LOGGING_RULES is set, as whoever sets it is looking into the engine.
QStringList engineFlags();

// Logging rules that switch the engine's informational reports off (rules in QT_LOGGING_RULES
// are read after these and win), and a filter for Qt's complaints about that OpenGL context.
// Called before the application object exists.
void quietQtMessages();

} // namespace EngineQuiet
