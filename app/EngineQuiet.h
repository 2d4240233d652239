// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// A start from a terminal shows the shell's own lines ("tiku-shell: ...") and nothing else: the
// engine's reports on how it set itself up and the pages' console messages stay off unless
// QT_LOGGING_RULES asks for them, an XDG runtime folder is the session's business, not the
// shell's, and the OpenGL context the engine cannot make where the shell draws in software is no
// fault.
namespace EngineQuiet {

// The engine's fixed command-line flags: Chromium's log keeps to what ends the program. None when
// QT_LOGGING_RULES is set, as whoever sets it is looking into the engine.
QStringList engineFlags();

// Logging rules that switch the engine's informational reports off (rules in QT_LOGGING_RULES
// are read after these and win), and a filter for Qt's complaints about the XDG runtime folder
// and about that OpenGL context.
// Called before the application object exists.
void quietQtMessages();

} // namespace EngineQuiet

// The arguments for the application object: the program's own, then `engineFlags` after
// "--webEngineArgs", where Qt WebEngine takes its flags from. Lives as long as the application.
class ApplicationArguments {
public:
    ApplicationArguments(int argc, char** argv, const QStringList& engineFlags);
    ApplicationArguments(const ApplicationArguments&) = delete;
    ApplicationArguments& operator=(const ApplicationArguments&) = delete;

    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char*> m_argv; // points into m_texts, ends with a null pointer
    int m_argc = 0;
};
