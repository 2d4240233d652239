// SPDX-License-Identifier: MIT
#include "../unit/PdfMakerFixture.h"
#include "BareXServer.h"
#include "app/EngineEnvironment.h"
#include "browser/SceneRenderer.h"
#include "printing/dialog/PrintPreviewDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

// The print dialog on an X server of the test's own, drawn by the xcb platform as on a desktop,
// with the software scene graph the shell chooses there: over a window that fills the screen,
// as the shell's maximised window does. What it drew is read back from the X server.
class TestDialogOnX : public QObject {
    Q_OBJECT
private slots:
    void drawsItsLabelsButtonsAndPages();

private:
    // The colours in `area` of `window` as the X server holds them. Read from the window itself:
    // Xvfb's image of the root window (xwd -root, a grab of window 0) shows a top-level window
    // opened over an earlier one as black although its screen shows it drawn.
    static QSet<QRgb> coloursOf(QWidget* window, const QRect& area) {
        const QImage image = window->screen()
                                 ->grabWindow(window->winId())
                                 .toImage()
                                 .copy(area)
                                 .convertToFormat(QImage::Format_RGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        return colours;
    }
    static QRect areaIn(QWidget* window, QWidget* part) {
        return QRect(part->mapTo(window, QPoint(0, 0)), part->size());
    }
};

void TestDialogOnX::drawsItsLabelsButtonsAndPages() {
    QWidget shellWindow;
    shellWindow.setGeometry(shellWindow.screen()->availableGeometry());
    shellWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shellWindow));

    QTemporaryDir dir;
    PdfMakerFixture pdf;
    PrintDialogServices services;
    services.printers = [] { return QList<PrinterChoice>(); };
    services.choicesFile = RememberedPrintChoicesFile(dir.filePath(QStringLiteral("print.conf")));
    PrintPreviewDialog dialog(pdf.maker(), QStringLiteral("期中考试 数学"), services, &shellWindow);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* pageCount = dialog.findChild<QLabel*>(QStringLiteral("pageCount"));
    auto* print = dialog.findChild<QPushButton*>(QStringLiteral("print"));
    auto* preview = dialog.findChild<QWidget*>(QStringLiteral("preview"));
    QVERIFY(pageCount && print && preview);
    QTRY_COMPARE_WITH_TIMEOUT(pageCount->text(), QStringLiteral("共 4 页"), 10000);

    // Text on a background is more than one colour; a window never drawn is one (black).
    QTRY_VERIFY_WITH_TIMEOUT(coloursOf(&dialog, areaIn(&dialog, pageCount)).size() > 1, 10000);
    QVERIFY(coloursOf(&dialog, areaIn(&dialog, print)).size() > 1);
    // The first page is a white sheet on the preview's dark ground (laid out as its pages have
    // been read, off the window's thread).
    QTRY_VERIFY_WITH_TIMEOUT(
        coloursOf(&dialog, areaIn(&dialog, preview)).contains(qRgb(255, 255, 255)), 10000);
}

int main(int argc, char** argv) {
    BareXServer x(QSize(1280, 800));
    if (!x.error().isEmpty()) {
        std::fprintf(stderr, "skipped: %s\n", qPrintable(x.error()));
        return 77;
    }
    qputenv("DISPLAY", x.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    EngineEnvironment::useUtf8CharacterType();
    QApplication app(argc, argv);
    useSceneRenderer(SceneRenderer::Software);
    TestDialogOnX test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_dialog_on_x.moc"
