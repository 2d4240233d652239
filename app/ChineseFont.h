// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Every caption of the shell and of the question bank is Chinese: without a font that has the
// characters they show as empty boxes, and nothing on screen could say why.
namespace ChineseFont {

// The Debian package that brings one.
inline constexpr const char* kPackage = "fonts-noto-cjk";

// Whether the font system (fontconfig) offers a family for Simplified Chinese. Needs the
// application object.
bool available();

// Writes one line to stderr naming the missing font package, when there is no Chinese font.
void warnWhenMissing();

} // namespace ChineseFont
