// SPDX-License-Identifier: MIT
#pragma once

// What the shell's process and its engine's processes start with, whoever starts the shell.
// Everything here runs before the application object exists: the engine reads its command line
// and its variables once, when it starts, and its processes inherit this process's environment.
namespace EngineEnvironment {

// The variables through which whoever starts the shell could steer its engine: extra engine
// switches (a remote-debugging port among them), a debugging address, and other engine program,
// resource, locale and dictionary folders. QTWEBENGINE_DISABLE_SANDBOX is not among them.
inline constexpr const char* kSteeringVariables[] = {
    "QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_REMOTE_DEBUGGING", "QTWEBENGINEPROCESS_PATH",
    "QTWEBENGINE_RESOURCES_PATH", "QTWEBENGINE_LOCALES_PATH",     "QTWEBENGINE_DICTIONARIES_PATH",
};

// Removes every steering variable from this process's environment.
void removeSteeringVariables();

// Makes the character type of this process's locale UTF-8, in its environment, when the locale
// the environment names is not UTF-8 (none set, "C", a Latin-1 locale, one not installed):
// LC_CTYPE becomes C.UTF-8, and an LC_ALL that would override it is spread over the other
// categories instead, so they stay what they were. Qt makes the same switch for itself only,
// and the engine's processes, which inherit the environment, would go on reading file names as
// ASCII. Returns whether anything was changed.
bool useUtf8CharacterType();

// Both of the above, as the shell starts.
void prepare();

} // namespace EngineEnvironment
