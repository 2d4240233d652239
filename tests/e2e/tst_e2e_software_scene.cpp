// SPDX-License-Identifier: MIT
// The shell drawing through Qt Quick's software scene graph, as chosen where OpenGL is a software
// rasteriser: pages show, repaint after tab switches (a hidden tab gives up its image), and print.
#include "E2eMain.h"
#include "ScriptedPrintDialog.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/HiddenViewBuffers.h"
#include "browser/PagePrinter.h"
#include "browser/SceneRenderer.h"

#include <QFile>
#include <QImage>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// The sanitizer runtime's count of the bytes its allocator has handed out and not taken back;
// GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes of the heap in use, in all of the process's arenas and its mapped blocks.
qint64 heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator stands in for glibc's, whose counts then stay still.
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
#endif
}

// The share of `image`'s pixels that are `colour`.
double shareOf(const QImage& image, QRgb colour) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    qint64 hits = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            hits += qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == colour;
    }
    return pixels.isNull() ? 0.0 : double(hits) / (qint64(pixels.width()) * pixels.height());
}

// Gives the page of `browser` a background of `colour` all over.
void paintPage(WebBrowser* browser, QRgb colour) {
    ShellFixture::runJavaScript(
        browser, QStringLiteral("document.documentElement.style.background='rgb(%1,%2,%3)';"
                                "document.body.style.background='transparent';"
                                "document.body.style.visibility='hidden';'done'")
                     .arg(qRed(colour))
                     .arg(qGreen(colour))
                     .arg(qBlue(colour)));
}

// Waits until most of what `browser`'s view shows is `colour`; returns the last share seen.
double waitUntilShown(WebBrowser* browser, QRgb colour) {
    double share = 0;
    (void)QTest::qWaitFor(
        [&] {
            share = shareOf(browser->view()->grab().toImage(), colour);
            return share > 0.9;
        },
        15000);
    return share;
}

} // namespace

class TestE2eSoftwareScene : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void aPageShows();
    void tabsRepaintAfterSwitches();
    void aHiddenTabGivesUpItsImage();
    void aHiddenTabKeepsWhatItHolds();
    void aPagePrints();

private:
    ShellSite site;
    QTemporaryDir output;
};

void TestE2eSoftwareScene::initTestCase() {
    QCOMPARE(sceneRenderer(), SceneRenderer::Software);
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eSoftwareScene::aPageShows() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    auto* quick = main->view()->findChild<QQuickWidget*>();
    QVERIFY(quick);
    QCOMPARE(quick->quickWindow()->rendererInterface()->graphicsApi(),
             QSGRendererInterface::Software);

    // The start page itself, drawn: far from one flat colour.
    QSet<QRgb> colours;
    (void)QTest::qWaitFor(
        [&] {
            const QImage image = main->view()->grab().toImage();
            colours.clear();
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4)
                    colours.insert(image.pixel(x, y));
            return colours.size() > 20;
        },
        15000);
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));

    const QRgb magenta = qRgb(200, 30, 120);
    paintPage(main, magenta);
    QCOMPARE_GT(waitUntilShown(main, magenta), 0.9);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eSoftwareScene::tabsRepaintAfterSwitches() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(shell.openPopupFromMainTab(QStringLiteral("open-popup")));
    WebBrowser* popup = shell.browserOf(1);
    QVERIFY(ShellFixture::waitIdle(popup));
    QCOMPARE(shell.pages()->ActivePage(), shell.pages()->Pages(1));
    const QRgb teal = qRgb(20, 150, 140);
    paintPage(popup, teal);
    QCOMPARE_GT(waitUntilShown(popup, teal), 0.9);

    // What changed in the main page while it was hidden shows once it is back in front.
    const QRgb green = qRgb(40, 170, 60);
    paintPage(main, green);
    shell.pages()->setActivePage(shell.pages()->Pages(0));
    QCOMPARE_GT(waitUntilShown(main, green), 0.9);
    // And the pop-up, hidden meanwhile, shows again as it was.
    shell.pages()->setActivePage(shell.pages()->Pages(1));
    QCOMPARE_GT(waitUntilShown(popup, teal), 0.9);
    shell.pages()->setActivePage(shell.pages()->Pages(0));
    QCOMPARE_GT(waitUntilShown(main, green), 0.9);
    QVERIFY(shell.errors.isEmpty());
}

// The image the software scene graph draws a tab into (four bytes a pixel of the tab) goes back
// to the heap the moment the tab is hidden, and the tab draws anew when it shows again.
void TestE2eSoftwareScene::aHiddenTabGivesUpItsImage() {
    QVERIFY(checkHiddenViewBuffers());
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    auto* quick = main->view()->findChild<QQuickWidget*>();
    QVERIFY(quick);
    const QRgb magenta = qRgb(200, 30, 120);
    paintPage(main, magenta);
    QCOMPARE_GT(waitUntilShown(main, magenta), 0.9);

    // Hiding is synchronous, so the heap's use either side of it differs by what the hide freed.
    const qint64 imageBytes = qint64(quick->width()) * quick->height() * 4;
    const qint64 before = heapInUse();
    main->hide();
    const qint64 freed = before - heapInUse();
    QVERIFY(!quick->isVisible());
    QVERIFY2(
        freed >= imageBytes * 9 / 10,
        qPrintable(QStringLiteral("freed %1 of an image of %2 bytes").arg(freed).arg(imageBytes)));

    const QRgb green = qRgb(40, 170, 60);
    paintPage(main, green);
    main->show();
    QCOMPARE_GT(waitUntilShown(main, green), 0.9);
    QVERIFY(shell.errors.isEmpty());
}

// What a page holds stays over its tab's hides, the image given up each time: what was typed,
// where it was scrolled to, and its timers, which keep running in the background.
void TestE2eSoftwareScene::aHiddenTabKeepsWhatItHolds() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(shell.openPopupFromMainTab(QStringLiteral("open-popup")));
    QVERIFY(ShellFixture::waitIdle(shell.browserOf(1)));
    shell.pages()->setActivePage(shell.pages()->Pages(0));
    ShellFixture::runJavaScript(
        main, QStringLiteral("document.body.style.minHeight='5000px';window.ticks=0;"
                             "setInterval(()=>++window.ticks,20);"
                             "document.getElementById('search-input').focus();'done'"));
    QTest::keyClicks(main->view()->focusProxy(), QStringLiteral("abc"));
    const QString field = QStringLiteral("document.getElementById('search-input').value");
    QCOMPARE(ShellFixture::waitForScriptValue(main, field, QStringLiteral("abc")),
             QVariant(QStringLiteral("abc")));
    ShellFixture::runJavaScript(main, QStringLiteral("window.scrollTo(0,1200);'done'"));
    const QString scrolled = QStringLiteral("window.scrollY");
    QCOMPARE(ShellFixture::waitForScriptValue(main, scrolled, 1200).toInt(), 1200);

    for (int round = 0; round < 2; ++round) {
        shell.pages()->setActivePage(shell.pages()->Pages(1));
        QVERIFY(!main->view()->isVisible());
        // Background timers run at most once a second, as in any browser.
        const QString ticks = QStringLiteral("window.ticks");
        const int before = ShellFixture::runJavaScript(main, ticks).toInt();
        QVERIFY(QTest::qWaitFor(
            [&] { return ShellFixture::runJavaScript(main, ticks).toInt() > before; }, 5000));
        shell.pages()->setActivePage(shell.pages()->Pages(0));
        QVERIFY(main->view()->isVisible());
        QCOMPARE(ShellFixture::runJavaScript(main, field), QVariant(QStringLiteral("abc")));
        QCOMPARE(ShellFixture::runJavaScript(main, scrolled).toInt(), 1200);
    }
    // And it is drawn as it now is.
    const QRgb green = qRgb(40, 170, 60);
    paintPage(main, green);
    QCOMPARE_GT(waitUntilShown(main, green), 0.9);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eSoftwareScene::aPagePrints() {
    const QString pdf = output.filePath(QStringLiteral("software.pdf"));
    const ScriptedPrintDialog dialog(pdf);
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/print.html")));
    WebBrowser* main = shell.mainBrowser();
    QSignalSpy printed(main->printer(), &PagePrinter::finished);
    ShellFixture::clickElement(main, QStringLiteral("print-button"));
    QVERIFY(printed.wait(30000));
    QCOMPARE(printed.first().first().toBool(), true);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(bytes.contains("/Type /Page"));
    QVERIFY2(bytes.size() > 4096, qPrintable(QString::number(bytes.size())));
    QVERIFY(shell.errors.isEmpty());
}

// As the shell sets up software drawing: no OpenGL contexts shared with the engine.
TIKU_E2E_MAIN_AFTER(TestE2eSoftwareScene, useSceneRenderer(SceneRenderer::Software))
#include "tst_e2e_software_scene.moc"
