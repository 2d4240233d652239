// SPDX-License-Identifier: MIT
#pragma once

// The engine's sandbox cannot run as root, and the engine then ends the program without a word.
// Returns false, having said why on standard error and in a box, when the program runs as root
// and the sandbox is not switched off (QTWEBENGINE_DISABLE_SANDBOX); call with the application
// object made, before the engine starts.
bool sandboxCanRun();
