// SPDX-License-Identifier: MIT
#include "ui/controls/SpeedButton.h"

#include "app/DesignedSize.h"

#include <QFileInfo>
#include <QPixmap>

#include <algorithm>
#include <stdexcept>

namespace {

// The drawings made for screens denser than the design.
constexpr qreal kDensities[] = {1.5, 2.0};

struct Glyphs {
    QPixmap normal;
    QPixmap disabled;
};

Glyphs cutStrip(const QImage& strip) {
    const int width = strip.width() / 2;
    if (width == 0 || strip.height() == 0)
        return {};
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = source.pixel(0, source.height() - 1);
    const auto cut = [&](int x) {
        QImage image = source.copy(x, 0, width, source.height());
        for (int row = 0; row < image.height(); ++row) {
            auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
            std::replace(pixels, pixels + image.width(), transparent, QRgb(0));
        }
        return QPixmap::fromImage(image);
    };
    return {cut(0), cut(width)};
}

} // namespace

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QString SpeedButton::densePath(const QString& path, qreal density) {
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return stem + QStringLiteral("@%1x").arg(density) +
           (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

void SpeedButton::setGlyph(const QString& path) {
    if (path.isEmpty()) {
        setIcon(QIcon());
        m_glyph.clear();
        return;
    }
    const QImage strip(path);
    if (strip.isNull())
        throw std::runtime_error("cannot load the button glyph " + path.toStdString());
    QList<QImage> strips{strip};
    for (const qreal density : kDensities) {
        QImage dense(densePath(path, density));
        if (dense.isNull())
            continue;
        dense.setDevicePixelRatio(density);
        strips.append(dense);
    }
    strips.front().setDevicePixelRatio(1.0);
    setIcon(iconFromStrips(strips, designScale(this)));
    setIconSize(designed(this, QSize(strip.width() / 2, strip.height())));
    m_glyph = path;
}

QIcon SpeedButton::iconFromStrip(const QImage& strip) {
    QImage designedStrip = strip;
    designedStrip.setDevicePixelRatio(1.0);
    return iconFromStrips({designedStrip}, 1.0);
}

QIcon SpeedButton::iconFromStrips(const QList<QImage>& strips, qreal designScale) {
    QIcon icon;
    qreal densest = 0;
    for (const QImage& strip : strips)
        densest = std::max(densest, strip.devicePixelRatio());
    for (const QImage& strip : strips) {
        // A drawing is shown at its own density; one that would have to be enlarged is left out
        // while a denser one is there to be reduced.
        const qreal ratio = strip.devicePixelRatio() / designScale;
        if (ratio < 1.0 && strip.devicePixelRatio() < densest)
            continue;
        Glyphs glyphs = cutStrip(strip);
        if (glyphs.normal.isNull())
            continue;
        glyphs.normal.setDevicePixelRatio(ratio);
        glyphs.disabled.setDevicePixelRatio(ratio);
        // Both states, so that a checkable button shows the same glyph pressed or not.
        for (QIcon::State state : {QIcon::Off, QIcon::On}) {
            icon.addPixmap(glyphs.normal, QIcon::Normal, state);
            icon.addPixmap(glyphs.disabled, QIcon::Disabled, state);
        }
    }
    return icon;
}
