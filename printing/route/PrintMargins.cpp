// SPDX-License-Identifier: MIT
#include "printing/route/PrintMargins.h"

#include <algorithm>

namespace PrintMargins {

QMarginsF orientedMinimum(const QMarginsF& upright, QPageLayout::Orientation orientation) {
    if (orientation == QPageLayout::Portrait)
        return upright;
    // Upright edges of left 3, top 5, right 4 and bottom 12 give 12 at the left and right and 4 at
    // the top and bottom.
    const double sides = std::max(upright.top(), upright.bottom());
    const double ends = std::max(upright.left(), upright.right());
    return QMarginsF(sides, ends, sides, ends);
}

namespace {

// Compares side by side, so one wide unprintable edge does not widen the other three.
QMarginsF atLeast(const QMarginsF& wanted, const QMarginsF& minimum) {
    return QMarginsF(std::max(wanted.left(), minimum.left()), std::max(wanted.top(), minimum.top()),
                     std::max(wanted.right(), minimum.right()),
                     std::max(wanted.bottom(), minimum.bottom()));
}

} // namespace

QMarginsF marginsFor(MarginsChoice choice, const QMarginsF& minimum, const QMarginsF& custom) {
    switch (choice) {
    case MarginsChoice::None:
        return QMarginsF();
    case MarginsChoice::Minimum:
        return minimum;
    case MarginsChoice::Custom:
        return atLeast(custom, minimum);
    case MarginsChoice::Default:
        break;
    }
    // Default leaves the switch to get here; with a minimum of 12 at the bottom and 4 elsewhere
    // the result is 10, 10, 10 and 12.
    const double d = kDefaultMillimetres;
    return atLeast(QMarginsF(d, d, d, d), minimum);
}

} // namespace PrintMargins
