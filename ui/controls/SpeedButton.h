// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QToolButton>

// A flat button with a caption beside an optional glyph. The glyph is a strip of two images side
// by side: the normal image first, the disabled image second, each strip width / 2 wide (integer
// division); the colour of the strip's bottom-left pixel is transparent. Beside a strip `name.ext`
// the same glyph may be drawn for denser screens as `name@1.5x.ext` and `name@2x.ext`, so that it
// is sharp there; the button shows the one that fits the screen. It never takes focus.
class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    QString glyph() const { return m_glyph; }
    // Loads the strip, and its denser drawings where there are any, from a file or resource path;
    // an empty path removes the glyph.
    void setGlyph(const QString& path);

    static QIcon iconFromStrip(const QImage& strip);
    // One icon of strips drawn at several densities, each image's devicePixelRatio() saying its
    // own (1 for the strip as designed). `designScale` is what the window's sizes are multiplied
    // by beyond the device-pixel ratio: the icon's size is the designed one times it.
    static QIcon iconFromStrips(const QList<QImage>& strips, qreal designScale);
    // Where the drawing of `path` for `density` device pixels per designed pixel would be.
    static QString densePath(const QString& path, qreal density);

private:
    QString m_glyph;
};
