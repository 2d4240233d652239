// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// The command line the application object gets: the program's name, then `engineFlags` after
// "--webEngineArgs", where Qt WebEngine takes its flags from. Nothing else of the command line
// the shell was started with goes in, so neither Qt nor the engine takes a switch from whoever
// starts it. Lives as long as the application.
class ApplicationArguments {
public:
    // `programName` is main's argv[0]; a start without one (null) gets the shell's name.
    ApplicationArguments(const char* programName, const QStringList& engineFlags);
    ApplicationArguments(const ApplicationArguments&) = delete;
    ApplicationArguments& operator=(const ApplicationArguments&) = delete;

    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char*> m_argv; // points into m_texts, ends with a null pointer
    int m_argc = 0;
};
