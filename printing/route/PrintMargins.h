// SPDX-License-Identifier: MIT
#pragma once

#include <QMarginsF>
#include <QPageLayout>

// The margin choices of the print dialog, in millimetres.
enum class MarginsChoice { Default, None, Minimum, Custom };

namespace PrintMargins {

// 10 mm on every side: inside what printers can print, as browsers set it.
constexpr double kDefaultMillimetres = 10.0;

// The printer's unprintable edges for the orientation, from its upright ones: each side gets the
// larger of the two upright edges that can turn to it, whichever way the printer rotates.
QMarginsF orientedMinimum(const QMarginsF& upright, QPageLayout::Orientation orientation);

// The margins a choice means: "none" is no margin at all (the printer may clip the edge), the
// default and custom margins never go inside the printer's minimum.
QMarginsF marginsFor(MarginsChoice choice, const QMarginsF& minimum, const QMarginsF& custom);

} // namespace PrintMargins
