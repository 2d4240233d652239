// SPDX-License-Identifier: MIT
#pragma once

#include <QPaintDevice>
#include <QRect>
#include <QSize>
#include <QtMath>

// The window's sizes were designed in pixels at 96 dpi. Qt carries a desktop's scale (Xft.dpi,
// QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, a Wayland output's scale) in the device-pixel ratio,
// which the engine draws the page at too: there the logical dpi stays 96 and these sizes stay as
// designed. What the ratio does not carry (high-dpi scaling switched off, a rounding policy other
// than PassThrough) Qt leaves in a logical dpi above or below 96, which text in points follows, so
// the designed sizes follow it too.
inline qreal designScale(const QPaintDevice* device) {
    return device->logicalDpiY() / 96.0;
}

inline int designed(const QPaintDevice* device, int pixels) {
    return qRound(pixels * designScale(device));
}

inline QSize designed(const QPaintDevice* device, QSize size) {
    return QSize(designed(device, size.width()), designed(device, size.height()));
}

inline QRect designed(const QPaintDevice* device, const QRect& rect) {
    return QRect(designed(device, rect.x()), designed(device, rect.y()),
                 designed(device, rect.width()), designed(device, rect.height()));
}
