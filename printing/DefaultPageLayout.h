// SPDX-License-Identifier: MIT
#pragma once

#include <QPageLayout>

// The paper a print starts from: A4 portrait with 10 mm margins on every side, which every
// common printer can print (their unprintable edge is 3 to 6 mm), as browsers default to.
inline QPageLayout defaultPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}
