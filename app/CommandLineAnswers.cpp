// SPDX-License-Identifier: MIT
#include "app/CommandLineAnswers.h"

#include <cstdio>
#include <cstring>

#ifndef TIKU_SHELL_VERSION
#error "TIKU_SHELL_VERSION names the program's version"
#endif

namespace {

bool isOneOf(const char* argument, const char* a, const char* b) {
    return std::strcmp(argument, a) == 0 || (b && std::strcmp(argument, b) == 0);
}

void printHelp() {
    std::fputs(
        "Usage: tiku-shell\n"
        "\n"
        "The window of the 澜屿题库 question bank. It reads no options: the question\n"
        "bank's address comes from the settings file (~/.config/tiku-shell/tiku-shell.conf,\n"
        "see tiku-shell(1)). A second start brings the running window forward.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n",
        stdout);
}

} // namespace

std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (isOneOf(argv[i], "--help", "-h")) {
            printHelp();
            return 0;
        }
    for (int i = 1; i < argc; ++i)
        if (isOneOf(argv[i], "--version", nullptr)) {
            std::printf("tiku-shell %s\n", TIKU_SHELL_VERSION);
            return 0;
        }
    return std::nullopt;
}
