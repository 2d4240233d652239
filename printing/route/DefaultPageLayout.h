// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PrintMargins.h"

#include <QPageLayout>

// The paper a print starts from when none was chosen: A4 portrait with the default margins.
inline QPageLayout defaultPageLayout() {
    const double margin = PrintMargins::kDefaultMillimetres;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}
