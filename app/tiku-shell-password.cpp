// SPDX-License-Identifier: MIT
// tiku-shell-password: stores the preset administration login password in the system keyring,
// where the shell reads it. The password is read without echo from a terminal, or as the first
// line of standard input otherwise; it is never taken from the command line, where other users
// could see it.
#include "app/EngineEnvironment.h"
#include "app/ShellError.h"
#include "config/PresetPassword.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool stdinIsTerminal() {
#ifdef Q_OS_UNIX
    return isatty(STDIN_FILENO);
#else
    return false;
#endif
}

std::string readLine(const char* prompt, bool echoOff) {
    std::string line;
#ifdef Q_OS_UNIX
    termios saved{};
    const bool hide = echoOff && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#else
    Q_UNUSED(echoOff);
#endif
    if (prompt)
        std::fputs(prompt, stderr);
    std::getline(std::cin, line);
#ifdef Q_OS_UNIX
    if (hide) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
#endif
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

QString readPassword() {
    if (!stdinIsTerminal())
        return QString::fromStdString(readLine(nullptr, false));
    const std::string first = readLine("Preset admin login password: ", true);
    const std::string second = readLine("Once more: ", true);
    if (first != second)
        throw ShellError(QStringLiteral("The two entries differ; nothing was stored"));
    return QString::fromStdString(first);
}

} // namespace

int main(int argc, char** argv) {
    // In a UTF-8 character type whatever the locale, as the shell: Qt warns in any other.
    EngineEnvironment::useUtf8CharacterType();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stores the preset administration login password of tiku-shell in the "
                       "system keyring (read from the terminal without echo, or from the first "
                       "line of standard input)."));
    parser.addHelpOption();
    const QCommandLineOption clear(QStringLiteral("clear"),
                                   QStringLiteral("Remove the stored password."));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Tell whether a password is stored (exit 0 if "
                                                  "so, 1 if not); never shows it."));
    parser.addOptions({clear, check});
    parser.process(app);
    QTextStream err(stderr);
    try {
        if (parser.isSet(check)) {
            const bool stored = PresetPassword::exists();
            err << (stored ? "a preset password is stored\n" : "no preset password is stored\n");
            return stored ? 0 : 1;
        }
        if (parser.isSet(clear)) {
            PresetPassword::remove();
            err << "the preset password was removed\n";
            return 0;
        }
        const QString password = readPassword();
        if (password.isEmpty())
            throw ShellError(QStringLiteral("An empty password was not stored; use --clear to "
                                            "remove the stored one"));
        PresetPassword::store(password);
        err << "the preset password was stored in the keyring\n";
        return 0;
    } catch (const ShellError& e) {
        err << "tiku-shell-password: " << e.message() << '\n';
        return 2;
    }
}
