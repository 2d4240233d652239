// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

// `--help` (or `-h`) and `--version` are answered on standard output, and the program ends with
// the returned status; every other argument is ignored (the shell reads no command line).
std::optional<int> answerCommandLine(int argc, char** argv);
