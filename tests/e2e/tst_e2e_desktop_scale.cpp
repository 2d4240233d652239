// SPDX-License-Identifier: MIT
#include "../unit/PdfMakerFixture.h"
#include "BareXServer.h"
#include "HeadlessWeston.h"
#include "ShellFixture.h"
#include "app/EngineEnvironment.h"
#include "browser/SceneRenderer.h"
#include "printing/dialog/PrintPreviewDialog.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/StatusBar.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>

// The shell's window on an X server of the test's own, drawn by the xcb platform, or on a Wayland
// compositor of its own, under the ways desktops ask for a denser screen. Each case runs the window
// in a process of its own (Qt reads the desktop's scale once, as it starts), which measures in the
// screen's pixels what it drew; the parts must be their size at 96 dpi times the desktop's scale,
// as the page is.
class TestDesktopScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPartFollowsTheDesktopScale_data();
    void everyPartFollowsTheDesktopScale();

private:
    using Sizes = QMap<QString, double>;
    // Runs the window on a fresh X server with `dpi` as its Xft.dpi and `variables` ("NAME=value")
    // in its environment; what it measured, or an empty map with `failure` saying why.
    static Sizes measure(int dpi, const QStringList& variables, QString& failure);
    // The same on a fresh Wayland compositor whose output has that scale.
    static Sizes measureOnWayland(int scale, QString& failure);
    static Sizes run(const QProcessEnvironment& environment, QString& failure);

    Sizes m_at96;
};

namespace {

// The parts whose size in pixels is compared, as the measuring process names them.
const QStringList kParts{QStringLiteral("toolbarTextHeight"), QStringLiteral("toolbarTextWidth"),
                         QStringLiteral("tabHeight"),         QStringLiteral("statusPanelHeight"),
                         QStringLiteral("menuItemHeight"),    QStringLiteral("boxButtonHeight"),
                         QStringLiteral("printButtonHeight"), QStringLiteral("statusBarHeight"),
                         QStringLiteral("toolbarHeight")};

// Everything of Qt's that says how dense the screen is, so that only each case's own counts.
const QStringList kScaleVariables{QStringLiteral("QT_SCALE_FACTOR"),
                                  QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
                                  QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"),
                                  QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"),
                                  QStringLiteral("QT_USE_PHYSICAL_DPI"),
                                  QStringLiteral("QT_FONT_DPI"),
                                  QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"),
                                  QStringLiteral("WAYLAND_DISPLAY")};

} // namespace

void TestDesktopScale::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed (Debian package xvfb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xrdb")).isEmpty())
        QSKIP("xrdb is not installed (Debian package x11-xserver-utils)");
    QString failure;
    m_at96 = measure(96, {}, failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The design's own sizes, at 96 dpi.
    QCOMPARE(m_at96.value(QStringLiteral("toolbarHeight")), 41.0);
    QCOMPARE(m_at96.value(QStringLiteral("statusBarHeight")), 20.0);
    QCOMPARE(m_at96.value(QStringLiteral("glyphDensity")), 1.0);
    QCOMPARE(m_at96.value(QStringLiteral("pageRatio")), 1.0);
}

void TestDesktopScale::everyPartFollowsTheDesktopScale_data() {
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<double>("scale");

    QTest::newRow("Xft.dpi 144 (150 %)") << false << 144 << QStringList() << 1.5;
    QTest::newRow("Xft.dpi 192 (200 %)") << false << 192 << QStringList() << 2.0;
    QTest::newRow("QT_SCALE_FACTOR=2") << false << 96 << QStringList{"QT_SCALE_FACTOR=2"} << 2.0;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=2")
        << false << 96 << QStringList{"QT_SCREEN_SCALE_FACTORS=2"} << 2.0;
    QTest::newRow("Wayland output at scale 2") << true << 0 << QStringList() << 2.0;
}

void TestDesktopScale::everyPartFollowsTheDesktopScale() {
    QFETCH(bool, wayland);
    QFETCH(int, dpi);
    QFETCH(QStringList, variables);
    QFETCH(double, scale);

    QString failure;
    if (wayland && !QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                  QStringLiteral("/platforms/libqwayland-generic.so")))
        QSKIP("Qt's Wayland platform is not installed (Debian package qt6-wayland)");
    if (wayland && QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        QSKIP("weston is not installed (Debian package weston)");
    const Sizes sizes =
        wayland ? measureOnWayland(int(scale), failure) : measure(dpi, variables, failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    for (const QString& part : kParts) {
        const double expected = m_at96.value(part) * scale;
        const double got = sizes.value(part);
        QVERIFY2(std::abs(got - expected) <= 2.0,
                 qPrintable(QStringLiteral("%1: %2 pixels, want %3 (%4 at 96 dpi times %5)")
                                .arg(part)
                                .arg(got)
                                .arg(expected)
                                .arg(m_at96.value(part))
                                .arg(scale)));
    }
    // The glyphs' own drawings for that density, pixel for pixel, not the design's enlarged.
    QCOMPARE(sizes.value(QStringLiteral("glyphDensity")), scale);
    // The page, drawn by the engine at the device-pixel ratio Qt gives it, at the same scale.
    QCOMPARE(sizes.value(QStringLiteral("pageRatio")), scale);
}

TestDesktopScale::Sizes TestDesktopScale::measure(int dpi, const QStringList& variables,
                                                  QString& failure) {
    BareXServer x(QSize(2880, 1620));
    if (!x.error().isEmpty()) {
        failure = x.error();
        return {};
    }
    failure = x.mergeResources(QByteArrayLiteral("Xft.dpi: ") + QByteArray::number(dpi) + '\n');
    if (!failure.isEmpty())
        return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : kScaleVariables)
        environment.remove(name);
    environment.insert(QStringLiteral("DISPLAY"), x.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return run(environment, failure);
}

TestDesktopScale::Sizes TestDesktopScale::measureOnWayland(int scale, QString& failure) {
    HeadlessWeston weston(scale);
    if (!weston.error().isEmpty()) {
        failure = weston.error();
        return {};
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : kScaleVariables)
        environment.remove(name);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), weston.runtimeFolder());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return run(environment, failure);
}

TestDesktopScale::Sizes TestDesktopScale::run(const QProcessEnvironment& environment,
                                              QString& failure) {
    QProcess window;
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure")});
    if (!window.waitForFinished(120000) || window.exitCode() != 0) {
        window.kill();
        window.waitForFinished();
        failure = QStringLiteral("the measuring window failed: ") +
                  QString::fromUtf8(window.readAllStandardOutput());
        return {};
    }
    QMap<QString, double> sizes;
    for (const QByteArray& line : window.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2)
            sizes.insert(QString::fromLatin1(words[0]), words[1].toDouble());
    }
    return sizes;
}

// ---- the measuring process ----------------------------------------------------------------------

namespace {

// The window as the X server holds it, in the screen's pixels. A Wayland compositor lets no
// client read its windows back: there, the window as it draws itself for the compositor.
QImage grabbed(QWidget* window) {
    const QPixmap pixels = QGuiApplication::platformName() == QLatin1String("wayland")
                               ? window->grab()
                               : window->screen()->grabWindow(window->winId());
    return pixels.toImage().convertToFormat(QImage::Format_RGB32);
}

// `part`'s place in `window`'s grab, in the screen's pixels.
QRect deviceRect(QWidget* window, QWidget* part) {
    const qreal ratio = window->devicePixelRatioF();
    const QRectF logical(part->mapTo(window, QPoint(0, 0)), part->size());
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
}

// The box around what is drawn in `area` on a plain ground (its top-left pixel's colour).
QRect inkIn(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return {};
    const QRgb ground = image.pixel(inside.topLeft());
    const auto differs = [ground](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(ground)) > 24 ||
               std::abs(qGreen(pixel) - qGreen(ground)) > 24 ||
               std::abs(qBlue(pixel) - qBlue(ground)) > 24;
    };
    QRect ink;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (differs(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Whether the disabled image of `strip` is drawn, pixel for pixel, somewhere in `area` (its
// transparent pixels show whatever is below).
bool drawnIn(const QImage& image, const QRect& area, const QImage& strip) {
    const int width = strip.width() / 2;
    const QImage glyph =
        strip.copy(width, 0, width, strip.height()).convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = strip.pixel(0, strip.height() - 1);
    const QRect inside = area.intersected(image.rect());
    for (int top = inside.top(); top + glyph.height() <= inside.bottom() + 1; ++top)
        for (int left = inside.left(); left + glyph.width() <= inside.right() + 1; ++left) {
            bool same = true;
            for (int y = 0; same && y < glyph.height(); ++y)
                for (int x = 0; same && x < glyph.width(); ++x) {
                    const QRgb pixel = glyph.pixel(x, y);
                    same = pixel == transparent ||
                           (pixel & RGB_MASK) == (image.pixel(left + x, top + y) & RGB_MASK);
                }
            if (same)
                return true;
        }
    return false;
}

// The density of the back button's glyph drawing shown in `area`, or 0 when none is.
double glyphDensityIn(const QImage& image, const QRect& area) {
    const QString designed = QStringLiteral(":/res/back.bmp");
    for (const double density : {1.0, 1.5, 2.0}) {
        const QImage strip(density == 1.0 ? designed : SpeedButton::densePath(designed, density));
        if (!strip.isNull() && drawnIn(image, area, strip))
            return density;
    }
    return 0;
}

int measuringWindow(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    EngineEnvironment::useUtf8CharacterType();
    QApplication app(argc, argv);
    useSceneRenderer(SceneRenderer::Software);
    const auto fail = [](const char* why) {
        std::printf("%s\n", why);
        return 1;
    };
    ShellSite site;
    if (!site.open())
        return fail("the demo server cannot listen");
    ShellFixture f(site);
    TForm1* form = f.form.get();
    const Ui::TForm1& ui = form->controls();
    if (!QTest::qWaitForWindowExposed(form) || !ShellFixture::waitIdle(f.mainBrowser()))
        return fail("the window did not show its start page");

    QMap<QString, double> sizes;
    const qreal ratio = form->devicePixelRatioF();
    // Text and glyph as drawn: the caption of the button without a glyph, the back button's glyph.
    QRect text;
    QImage window;
    (void)QTest::qWaitFor([&] {
        window = grabbed(form);
        text = inkIn(window, deviceRect(form, ui.SpeedButton1));
        return !text.isEmpty() && glyphDensityIn(window, deviceRect(form, ui.btn_back)) > 0;
    });
    sizes[QStringLiteral("toolbarTextHeight")] = text.height();
    sizes[QStringLiteral("toolbarTextWidth")] = text.width();
    sizes[QStringLiteral("glyphDensity")] = glyphDensityIn(window, deviceRect(form, ui.btn_back));
    sizes[QStringLiteral("toolbarHeight")] = ui.Panel2->height() * ratio;
    sizes[QStringLiteral("tabHeight")] = f.pages()->tabRect(0).height() * ratio;
    sizes[QStringLiteral("statusBarHeight")] = ui.StatusBar1->height() * ratio;
    sizes[QStringLiteral("statusPanelHeight")] = ui.StatusBar1->panelRect(0).height() * ratio;

    QMenu* menu = form->rightPopup();
    menu->popup(form->mapToGlobal(QPoint(100, 100)));
    if (!QTest::qWaitForWindowExposed(menu))
        return fail("the right-click menu did not show");
    QAction* item = menu->findChild<QAction*>(QStringLiteral("N1"));
    sizes[QStringLiteral("menuItemHeight")] =
        menu->actionGeometry(item).height() * menu->devicePixelRatioF();
    menu->hide();

    QMessageBox box(QMessageBox::Critical, QStringLiteral("tiku-shell"),
                    QStringLiteral("无法打开设置文件。"), QMessageBox::Ok, form);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box))
        return fail("the box did not show");
    sizes[QStringLiteral("boxButtonHeight")] =
        box.button(QMessageBox::Ok)->height() * box.devicePixelRatioF();
    box.hide();

    QTemporaryDir dir;
    PdfMakerFixture pdf;
    PrintDialogServices services;
    services.printers = [] { return QList<PrinterChoice>(); };
    services.choicesFile = RememberedPrintChoicesFile(dir.filePath(QStringLiteral("print.conf")));
    PrintPreviewDialog dialog(pdf.maker(), QStringLiteral("期中考试 数学"), services, form);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return fail("the print dialog did not show");
    auto* print = dialog.findChild<QPushButton*>(QStringLiteral("print"));
    if (!print)
        return fail("the print dialog has no print button");
    sizes[QStringLiteral("printButtonHeight")] = print->height() * dialog.devicePixelRatioF();
    dialog.hide();

    sizes[QStringLiteral("pageRatio")] =
        ShellFixture::runJavaScript(f.mainBrowser(), QStringLiteral("window.devicePixelRatio"))
            .toDouble();
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        std::printf("%s %g\n", qPrintable(it.key()), it.value());
    // For whoever reads a failure: what Qt made of the desktop's scale.
    std::fprintf(stderr, "device-pixel ratio %g, logical dpi %d\n", ratio, form->logicalDpiY());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--measure") == 0)
        return measuringWindow(argc, argv);
    QCoreApplication app(argc, argv);
    TestDesktopScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_desktop_scale.moc"
