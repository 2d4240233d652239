// SPDX-License-Identifier: MIT
#include "app/EngineEnvironment.h"

// Every test program starts in a UTF-8 character type, as the shell does, before its Qt
// application exists: Qt would otherwise switch a C or POSIX one over itself and warn each time.
namespace {
[[maybe_unused]] const bool kUtf8CharacterType = (EngineEnvironment::useUtf8CharacterType(), true);
} // namespace
