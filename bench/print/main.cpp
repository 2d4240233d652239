// SPDX-License-Identifier: MIT
// tiku-bench-print URL OUTPUT_FOLDER ROUNDS: prints the page at URL through the shell's own print
// route, ROUNDS times to a PDF file, ROUNDS times to a PDF file two pages to an A3 sheet, and
// ROUNDS times to a queue of a private CUPS scheduler, and prints one JSON line per print:
// {"route":"file"|"file-2up"|"cups","seconds":..,"bytes":..,"path":..}.
// The time runs from the print dialog's confirm (its answer returned) to the finished file: the
// PDF written, or the queue's output file complete after CUPS' filters. Every page is printed;
// the dialog makes no preview, so the PDF is made after the confirm.
#include "app/Application.h"
#include "app/EngineEnvironment.h"
#include "browser/BrowserProfile.h"
#include "browser/PagePrinter.h"
#include "browser/ShellPage.h"
#include "browser/WebBrowser.h"
#include "printing/route/DefaultPageLayout.h"
#include "tests/common/PrivateCupsd.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <cstdio>

namespace {

void report(const QString& route, double seconds, const QString& path) {
    const QJsonObject line{{"route", route},
                           {"seconds", seconds},
                           {"bytes", double(QFileInfo(path).size())},
                           {"path", path}};
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// Prints once with `settings`; the seconds from the confirm until the print route says it has
// ended, or a negative number when it failed.
double printOnce(WebBrowser& browser, const PrintSettings& settings, QElapsedTimer& clock) {
    PagePrinter::setSettingsDialog([&](const PdfMaker&, const QString&, QWidget*) {
        clock.start();
        return std::optional<PrintSettings>(settings);
    });
    QSignalSpy finished(browser.printer(), &PagePrinter::finished);
    if (!browser.printer()->print() || !(finished.wait(120000) || !finished.isEmpty()) ||
        !finished.first().first().toBool())
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tiku-bench-print URL OUTPUT_FOLDER ROUNDS\n");
        return 2;
    }
    EngineEnvironment::useUtf8CharacterType();
    Application app(argc, argv);
    Application::setExceptionReporter([](const QString&, const QString& text, const QString&) {
        std::fprintf(stderr, "tiku-bench-print: %s\n", qPrintable(text));
    });
    const QString url = QString::fromLocal8Bit(argv[1]);
    const QDir output(QString::fromLocal8Bit(argv[2]));
    const int rounds = QByteArray(argv[3]).toInt();

    QWebEngineProfile* profile = createShellProfile(&app);
    auto browser = std::make_unique<WebBrowser>(profile);
    browser->resize(1024, 768);
    browser->show();
    QSignalSpy loaded(browser->page(), &QWebEnginePage::loadFinished);
    browser->Navigate(url);
    if (!loaded.wait(60000) || !loaded.first().first().toBool()) {
        std::fprintf(stderr, "tiku-bench-print: %s did not load\n", argv[1]);
        return 1;
    }

    PrintSettings toFile;
    toFile.layout = defaultPageLayout();
    QElapsedTimer clock;
    for (int round = 1; round <= rounds; ++round) {
        toFile.pdfPath = output.filePath(QStringLiteral("shell-%1.pdf").arg(round));
        const double seconds = printOnce(*browser, toFile, clock);
        if (seconds < 0)
            return 1;
        report(QStringLiteral("file"), seconds, toFile.pdfPath);
    }

    // The same pages, A4, two to an A3 sheet.
    PrintSettings twoUp = toFile;
    twoUp.layout.setPageSize(QPageSize(QPageSize::A3));
    twoUp.pagesPerSheet = 2;
    for (int round = 1; round <= rounds; ++round) {
        twoUp.pdfPath = output.filePath(QStringLiteral("shell-2up-%1.pdf").arg(round));
        const double seconds = printOnce(*browser, twoUp, clock);
        if (seconds < 0)
            return 1;
        report(QStringLiteral("file-2up"), seconds, twoUp.pdfPath);
    }

    PrivateCupsd cupsd;
    if (!cupsd.isRunning() || !cupsd.addPdfFileQueue(QStringLiteral("bench"))) {
        std::fprintf(stderr, "tiku-bench-print: no CUPS queue: %s\n", qPrintable(cupsd.whyNot()));
        return 3;
    }
    PrintSettings toPrinter = toFile;
    toPrinter.destination = PrintSettings::Destination::Printer;
    toPrinter.printerName = QStringLiteral("bench");
    const QString device = cupsd.outputPath(QStringLiteral("bench"));
    for (int round = 1; round <= rounds; ++round) {
        QFile::remove(device);
        if (printOnce(*browser, toPrinter, clock) < 0)
            return 1;
        const QList<PrivateCupsd::Job> jobs = cupsd.jobs();
        if (jobs.isEmpty() || !cupsd.waitForCompletedJob(jobs.last().id, 120000))
            return 1;
        const double seconds = clock.nsecsElapsed() / 1e9;
        const QString kept = output.filePath(QStringLiteral("cups-%1.pdf").arg(round));
        QFile::remove(kept);
        QFile::copy(device, kept);
        report(QStringLiteral("cups"), seconds, kept);
    }
    PagePrinter::setSettingsDialog(nullptr);
    browser.reset();
    return 0;
}
