// SPDX-License-Identifier: MIT
#include "ui/controls/SpeedButton.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

// The flat glyph button: how a glyph strip is cut into the normal and disabled images, loading
// it, and that the caption stays what assistive technology reads.
class TestSpeedButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void iconFromStrip_data();
    void iconFromStrip();
    void stripTooNarrowGivesNoIcon();
    void densePath_data();
    void densePath();
    void drawingForTheScreensDensity_data();
    void drawingForTheScreensDensity();
    void setGlyphLoadsTheDenserDrawings();
    void setGlyphLoadsAFile();
    void emptyGlyphClearsTheIcon();
    void badGlyphPath_data();
    void badGlyphPath();
    void flatAndNeverFocused();
    void accessibleAsItsCaption();

private:
    QString writeStrip(const QString& name, QSize size) const;
    QTemporaryDir m_dir;
};

namespace {
// Strips and expected images are written as rows of letters, one colour each; '_' in an expected
// image is a transparent pixel.
QRgb colour(QChar letter) {
    const int n = letter.unicode() - 'A';
    return qRgb(10 + 20 * n, 250 - 15 * n, (n * 67) % 256);
}

QImage stripFrom(const QStringList& rows) {
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colour(rows[y][x]));
    return image;
}

// The image as letters, '_' for transparent pixels and '?' for colours not in the strip.
QStringList lettersOf(const QImage& image) {
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QChar letter = u'?';
            if (qAlpha(pixel) == 0)
                letter = u'_';
            for (QChar c = u'A'; c <= u'Z'; c = QChar(c.unicode() + 1)) {
                if (qAlpha(pixel) == 255 && pixel == colour(c))
                    letter = c;
            }
            row += letter;
        }
        rows.append(row);
    }
    return rows;
}
} // namespace

void TestSpeedButton::initTestCase() {
    QVERIFY(m_dir.isValid());
}

QString TestSpeedButton::writeStrip(const QString& name, QSize size) const {
    QImage strip(size, QImage::Format_RGB32);
    strip.fill(colour(u'K'));
    strip.setPixel(1, 1, colour(u'A'));
    strip.setPixel(size.width() / 2 + 1, 1, colour(u'B'));
    const QString path = m_dir.filePath(name);
    if (!strip.save(path))
        return QString();
    return path;
}

void TestSpeedButton::iconFromStrip_data() {
    QTest::addColumn<QStringList>("strip");
    QTest::addColumn<QStringList>("normal");
    QTest::addColumn<QStringList>("disabled");

    QTest::newRow("odd width: halves of 2, last column dropped")
        << QStringList{"ABKDE", "KFGHI"} << QStringList{"AB", "_F"} << QStringList{"_D", "GH"};
    QTest::newRow("even width") << QStringList{"ABCD", "KKEF"} << QStringList{"AB", "__"}
                                << QStringList{"CD", "EF"};
    QTest::newRow("bottom-left colour, not top-left")
        << QStringList{"ABCA", "BDBE"} << QStringList{"A_", "_D"} << QStringList{"CA", "_E"};
    QTest::newRow("one row") << QStringList{"KABK"} << QStringList{"_A"} << QStringList{"B_"};
}

void TestSpeedButton::iconFromStrip() {
    QFETCH(QStringList, strip);
    QFETCH(QStringList, normal);
    QFETCH(QStringList, disabled);

    const QIcon icon = SpeedButton::iconFromStrip(stripFrom(strip));
    const QSize half(int(normal[0].size()), int(normal.size()));
    QCOMPARE(icon.availableSizes(), QList<QSize>{half});
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        const QImage normalImage = icon.pixmap(half, QIcon::Normal, state).toImage();
        const QImage disabledImage = icon.pixmap(half, QIcon::Disabled, state).toImage();
        QCOMPARE(normalImage.size(), half);
        QCOMPARE(disabledImage.size(), half);
        QCOMPARE(lettersOf(normalImage), normal);
        QCOMPARE(lettersOf(disabledImage), disabled);
    }
}

void TestSpeedButton::stripTooNarrowGivesNoIcon() {
    QVERIFY(SpeedButton::iconFromStrip(stripFrom({"A", "K"})).isNull());
    QVERIFY(SpeedButton::iconFromStrip(QImage()).isNull());
}

void TestSpeedButton::densePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("density");
    QTest::addColumn<QString>("dense");
    QTest::newRow("resource, 2") << ":/res/back.bmp" << 2.0 << ":/res/back@2x.bmp";
    QTest::newRow("resource, 1.5") << ":/res/back.bmp" << 1.5 << ":/res/back@1.5x.bmp";
    QTest::newRow("dot in a folder") << "/tmp/v1.2/glyph.png" << 2.0 << "/tmp/v1.2/glyph@2x.png";
    QTest::newRow("no suffix") << "/tmp/glyph" << 2.0 << "/tmp/glyph@2x";
}

void TestSpeedButton::densePath() {
    QFETCH(QString, path);
    QFETCH(double, density);
    QFETCH(QString, dense);
    QCOMPARE(SpeedButton::densePath(path, density), dense);
}

namespace {
// A strip of `density` device pixels per designed pixel for a 4 x 4 glyph: the normal half in
// `normal`, the disabled half in `disabled`, the bottom-left pixel the transparent key.
QImage denseStrip(qreal density, QChar normal, QChar disabled) {
    const int width = qRound(4 * density), height = qRound(4 * density);
    QImage strip(2 * width + 1, height, QImage::Format_RGB32);
    strip.fill(colour(normal));
    for (int y = 0; y < height; ++y)
        for (int x = width; x < strip.width(); ++x)
            strip.setPixel(x, y, colour(disabled));
    strip.setPixel(0, height - 1, colour(u'K'));
    strip.setDevicePixelRatio(density);
    return strip;
}
} // namespace

void TestSpeedButton::drawingForTheScreensDensity_data() {
    QTest::addColumn<double>("designScale");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("shown");

    QTest::newRow("96 dpi") << 1.0 << 1.0 << 1.0;
    QTest::newRow("ratio 1.5") << 1.0 << 1.5 << 1.5;
    QTest::newRow("ratio 2") << 1.0 << 2.0 << 2.0;
    QTest::newRow("logical 192 dpi, ratio 1") << 2.0 << 1.0 << 2.0;
    QTest::newRow("logical 72 dpi, ratio 2") << 0.75 << 2.0 << 1.5;
}

// The icon shows, for the screen's device-pixel ratio and the window's design scale, the drawing
// made for their product, at its own size: never another enlarged or reduced.
void TestSpeedButton::drawingForTheScreensDensity() {
    QFETCH(double, designScale);
    QFETCH(double, ratio);
    QFETCH(double, shown);
    const QList<std::pair<qreal, std::pair<QChar, QChar>>> drawings{
        {1.0, {u'A', u'B'}}, {1.5, {u'C', u'D'}}, {2.0, {u'E', u'F'}}};
    QList<QImage> strips;
    for (const auto& [density, colours] : drawings)
        strips << denseStrip(density, colours.first, colours.second);
    const QIcon icon = SpeedButton::iconFromStrips(strips, designScale);
    const QSize logical(qRound(4 * designScale), qRound(4 * designScale));
    const QSize device(qRound(4 * shown), qRound(4 * shown));
    QChar normal, disabled;
    for (const auto& [density, colours] : drawings)
        if (density == shown)
            std::tie(normal, disabled) = colours;
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
        const QImage normalImage = icon.pixmap(logical, ratio, QIcon::Normal, state).toImage();
        const QImage disabledImage = icon.pixmap(logical, ratio, QIcon::Disabled, state).toImage();
        QCOMPARE(normalImage.size(), device);
        QCOMPARE(disabledImage.size(), device);
        QCOMPARE(normalImage.pixel(1, 0), colour(normal));
        QCOMPARE(disabledImage.pixel(1, 0), colour(disabled));
    }
}

void TestSpeedButton::setGlyphLoadsTheDenserDrawings() {
    const QString path = m_dir.filePath(QStringLiteral("arrow.png"));
    QVERIFY(denseStrip(1.0, u'A', u'B').save(path));
    QVERIFY(denseStrip(2.0, u'E', u'F').save(SpeedButton::densePath(path, 2.0)));
    SpeedButton button;
    button.setGlyph(path);
    QCOMPARE(button.iconSize(), QSize(4, 4));
    const QImage dense = button.icon().pixmap(QSize(4, 4), 2.0, QIcon::Disabled).toImage();
    QCOMPARE(dense.size(), QSize(8, 8));
    QCOMPARE(dense.pixel(1, 0), colour(u'F'));
    // At 96 dpi, the design's own.
    QCOMPARE(button.icon().pixmap(QSize(4, 4), 1.0, QIcon::Disabled).toImage().pixel(1, 0),
             colour(u'B'));
}

void TestSpeedButton::setGlyphLoadsAFile() {
    const QString path = writeStrip(QStringLiteral("print.png"), QSize(33, 16));
    QVERIFY(!path.isEmpty());
    SpeedButton button;

    button.setGlyph(path);
    QCOMPARE(button.glyph(), path);
    QCOMPARE(button.iconSize(), QSize(16, 16));
    const QImage normal = button.icon().pixmap(16, QIcon::Normal).toImage();
    const QImage disabled = button.icon().pixmap(16, QIcon::Disabled).toImage();
    QCOMPARE(normal.pixel(1, 1), colour(u'A'));
    QCOMPARE(disabled.pixel(1, 1), colour(u'B'));
    QCOMPARE(qAlpha(normal.pixel(0, 0)), 0);
}

void TestSpeedButton::emptyGlyphClearsTheIcon() {
    const QString path = writeStrip(QStringLiteral("clear.png"), QSize(8, 4));
    SpeedButton button;
    button.setGlyph(path);
    QVERIFY(!button.icon().isNull());

    button.setGlyph(QString());
    QVERIFY(button.icon().isNull());
    QCOMPARE(button.glyph(), QString());
}

void TestSpeedButton::badGlyphPath_data() {
    QTest::addColumn<QString>("path");

    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing.png"));
    QTest::newRow("missing resource") << QStringLiteral(":/glyphs/missing.png");
    QFile text(m_dir.filePath(QStringLiteral("notes.png")));
    if (text.open(QIODevice::WriteOnly))
        text.write("not an image");
    QTest::newRow("not an image") << text.fileName();
}

void TestSpeedButton::badGlyphPath() {
    QFETCH(QString, path);
    const QString good = writeStrip(QStringLiteral("good.png"), QSize(8, 4));
    SpeedButton button;
    button.setGlyph(good);

    try {
        button.setGlyph(path);
        QFAIL("no error for a glyph that cannot be loaded");
    } catch (const std::runtime_error& error) {
        QVERIFY2(QString::fromStdString(error.what()).contains(path), error.what());
    }
    // The button keeps the glyph it had.
    QCOMPARE(button.glyph(), good);
    QVERIFY(!button.icon().isNull());
}

void TestSpeedButton::flatAndNeverFocused() {
    SpeedButton button;
    QVERIFY(button.autoRaise());
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

void TestSpeedButton::accessibleAsItsCaption() {
    SpeedButton button;
    button.setText(QStringLiteral("&Print"));
    button.setGlyph(writeStrip(QStringLiteral("a11y.png"), QSize(8, 4)));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(iface);

    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Print"));
    QVERIFY(!iface->state().disabled);
    button.setEnabled(false);
    QVERIFY(iface->state().disabled);
}

QTEST_MAIN(TestSpeedButton)
#include "tst_speedbutton.moc"
