// SPDX-License-Identifier: MIT
#include "app/ChineseFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

namespace ChineseFont {

bool available() {
    return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
}

void warnWhenMissing() {
    if (available())
        return;
    // Straight to stderr: the program's message filter keeps Qt's own warnings quiet.
    std::fprintf(stderr,
                 "tiku-shell: no Chinese font is installed, so Chinese text shows as empty boxes; "
                 "install the %s package\n",
                 kPackage);
    std::fflush(stderr);
}

} // namespace ChineseFont
