// SPDX-License-Identifier: MIT
// Several pages of an exam paper to a sheet, on the real engine: to a PDF file (the sheets
// measured with pdfinfo, each page's text found with pdftotext in its own part of its sheet, no
// picture in place of a page) and through a CUPS scheduler of the test's own (number-up in the
// job's attributes, the sheets its filter made).
#include "E2eMain.h"
#include "ScriptedPrintDialog.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/PagePrinter.h"
#include "printing/route/DefaultPageLayout.h"
#include "tests/common/PrivateCupsd.h"

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;

// What a poppler tool prints for `arguments`; empty when it cannot run.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each page's size in points as pdfinfo gives it.
QList<QSizeF> pageSizesOf(const QString& pdf) {
    QList<QSizeF> sizes;
    static const QRegularExpression size(
        QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
    const QString info = popplerOutput(QStringLiteral("pdfinfo"),
                                       {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("1000"), pdf});
    for (const QString& line : info.split('\n'))
        if (const auto m = size.match(line); m.hasMatch())
            sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return sizes;
}

// A word pdftotext found, with its box in points from its page's top-left corner.
struct Word {
    QString text;
    QRectF box;
};

// The words of each page, as `pdftotext -bbox` reads them.
QList<QList<Word>> wordsOf(const QString& pdf) {
    QList<QList<Word>> pages;
    const QString html = popplerOutput(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
        "([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.append(QList<Word>());
            continue;
        }
        if (pages.isEmpty())
            continue;
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.last().append({m.captured(5), QRectF(from, to)});
    }
    return pages;
}

// Where each page's "Page N of M" mark is: page N's box of the word "Page".
QMap<int, QRectF> marksOn(const QList<Word>& words, int pageCount) {
    QMap<int, QRectF> marks;
    for (qsizetype i = 0; i + 3 < words.size(); ++i)
        if (words[i].text == QLatin1String("Page") && words[i + 2].text == QLatin1String("of") &&
            words[i + 3].text == QString::number(pageCount))
            marks.insert(words[i + 1].text.toInt(), words[i].box);
    return marks;
}

// How many pictures a PDF holds, as pdfimages lists them.
int picturesIn(const QString& pdf) {
    const QString list = popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    return int(list.split('\n', Qt::SkipEmptyParts).size()) - 2; // less the heading and its rule
}

bool sameSize(const QSizeF& points, const QSizeF& mm) {
    return qAbs(points.width() / pointsPerMm - mm.width()) < 1.5 &&
           qAbs(points.height() / pointsPerMm - mm.height()) < 1.5;
}

QString sizeText(const QSizeF& points) {
    return QStringLiteral("%1 x %2 mm")
        .arg(points.width() / pointsPerMm, 0, 'f', 1)
        .arg(points.height() / pointsPerMm, 0, 'f', 1);
}

PrintSettings severalToASheet(const QPageSize& sheet, QPageLayout::Orientation pages,
                              int perSheet) {
    PrintSettings settings;
    QPageLayout layout = defaultPageLayout();
    layout.setPageSize(sheet);
    layout.setOrientation(pages);
    settings.layout = layout;
    settings.pagesPerSheet = perSheet;
    return settings;
}

} // namespace

class TestE2ePagesPerSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagesGoOnSheetsAsVectors_data();
    void pagesGoOnSheetsAsVectors();
    void aPrinterIsAskedForNumberUp();

private:
    // Prints the 10-page paper with `settings` from the print dialog as users print: its preview
    // made first (kept in `preview`), then the confirm. True once the print has ended well.
    bool printPaper(const PrintSettings& settings, const QString& preview, QStringList* errors);

    ShellSite site;
    QTemporaryDir output;
};

void TestE2ePagesPerSheet::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (Debian poppler-utils) is not installed");
}

bool TestE2ePagesPerSheet::printPaper(const PrintSettings& settings, const QString& preview,
                                      QStringList* errors) {
    ScriptedPrintDialog dialog;
    dialog.answer = [&](const PdfMaker& makePdf, const QString&, QWidget*) {
        QByteArray pages;
        bool made = false;
        makePdf(settings, [&](const QByteArray& pdf, const QString&) {
            pages = pdf;
            made = true;
        });
        (void)QTest::qWaitFor([&] { return made; }, 30000);
        QFile file(preview);
        if (file.open(QIODevice::WriteOnly))
            file.write(pages);
        return std::optional<PrintSettings>(settings);
    };
    ShellFixture shell(site);
    if (!shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=10")))
        return false;
    WebBrowser* main = shell.mainBrowser();
    QSignalSpy printed(main->printer(), &PagePrinter::finished);
    if (!main->printer()->print())
        return false;
    const bool ended = !printed.isEmpty() || printed.wait(60000);
    *errors = shell.errors;
    return ended && printed.first().first().toBool();
}

void TestE2ePagesPerSheet::pagesGoOnSheetsAsVectors_data() {
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<int>("orientation"); // the pages'
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<QSizeF>("sheetMm"); // as it comes out
    QTest::addColumn<QSize>("grid");     // columns and rows
    const auto portrait = int(QPageLayout::Portrait);
    const auto landscape = int(QPageLayout::Landscape);
    QTest::newRow("two A4 pages on A3")
        << QPageSize(QPageSize::A3) << portrait << 2 << QSizeF(420, 297) << QSize(2, 1);
    QTest::newRow("four A5 pages on A3")
        << QPageSize(QPageSize::A3) << portrait << 4 << QSizeF(297, 420) << QSize(2, 2);
    QTest::newRow("two lying A5 pages on A4")
        << QPageSize(QPageSize::A4) << landscape << 2 << QSizeF(210, 297) << QSize(1, 2);
}

void TestE2ePagesPerSheet::pagesGoOnSheetsAsVectors() {
    QFETCH(QPageSize, paper);
    QFETCH(int, orientation);
    QFETCH(int, perSheet);
    QFETCH(QSizeF, sheetMm);
    QFETCH(QSize, grid);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    PrintSettings settings =
        severalToASheet(paper, QPageLayout::Orientation(orientation), perSheet);
    settings.pdfPath = output.filePath(name + QStringLiteral(".pdf"));
    const QString preview = output.filePath(name + QStringLiteral("-pages.pdf"));
    QStringList errors;
    QVERIFY2(printPaper(settings, preview, &errors), qPrintable(errors.join('\n')));

    // The pages as the engine made them, one to a paper: where each page's mark is.
    const QList<QList<Word>> pages = wordsOf(preview);
    QVERIFY(pages.size() >= 10);
    const QList<QSizeF> sheets = pageSizesOf(settings.pdfPath);
    QCOMPARE(sheets.size(), (pages.size() + perSheet - 1) / perSheet);
    for (const QSizeF& sheet : sheets)
        QVERIFY2(sameSize(sheet, sheetMm), qPrintable(sizeText(sheet)));

    // Each page's text on the sheet and in the part of it that is that page's: left to right,
    // then top to bottom.
    const QList<QList<Word>> onSheets = wordsOf(settings.pdfPath);
    QCOMPARE(onSheets.size(), sheets.size());
    int found = 0;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QMap<int, QRectF> marks = marksOn(pages[page], 10);
        if (marks.isEmpty())
            continue; // the rest of a part that ran onto a second page
        const int mark = marks.firstKey();
        const qsizetype sheet = page / perSheet;
        const qsizetype slot = page % perSheet;
        const QSizeF size = sheets[sheet];
        const QRectF share(QPointF((slot % grid.width()) * size.width() / grid.width(),
                                   (slot / grid.width()) * size.height() / grid.height()),
                           QSizeF(size.width() / grid.width(), size.height() / grid.height()));
        const QRectF at = marksOn(onSheets[sheet], 10).value(mark);
        QVERIFY2(!at.isNull() && share.contains(at),
                 qPrintable(QStringLiteral("page %1 (mark %2) on sheet %3 at %4,%5, not in its "
                                           "share %6,%7 %8x%9")
                                .arg(page + 1)
                                .arg(mark)
                                .arg(sheet + 1)
                                .arg(at.x())
                                .arg(at.y())
                                .arg(share.x())
                                .arg(share.y())
                                .arg(share.width())
                                .arg(share.height())));
        ++found;
    }
    QCOMPARE(found, 10);
    // Chinese text too, still text.
    bool chinese = false;
    for (const Word& word : onSheets.first())
        chinese = chinese || word.text.contains(QStringLiteral("阅读下列材料"));
    QVERIFY(chinese);
    // Vectors: no page became a picture, the fonts are still embedded.
    QCOMPARE(picturesIn(settings.pdfPath), picturesIn(preview));
    const QStringList fonts = popplerOutput(QStringLiteral("pdffonts"), {settings.pdfPath})
                                  .split('\n', Qt::SkipEmptyParts)
                                  .mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts)
        QVERIFY2(font.contains(QLatin1String(" yes ")), qPrintable(font));
}

void TestE2ePagesPerSheet::aPrinterIsAskedForNumberUp() {
    PrivateCupsd cupsd;
    if (!cupsd.isRunning())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + cupsd.whyNot()));
    const QString queue = QStringLiteral("exam-room");
    if (!cupsd.addPdfFileQueue(queue))
        QSKIP(qPrintable(cupsd.whyNot()));
    PrintSettings settings = severalToASheet(QPageSize(QPageSize::A3), QPageLayout::Portrait, 2);
    settings.destination = PrintSettings::Destination::Printer;
    settings.printerName = queue;
    const QString preview = output.filePath(QStringLiteral("cups-pages.pdf"));
    QStringList errors;
    QVERIFY2(printPaper(settings, preview, &errors), qPrintable(errors.join('\n') + cupsd.log()));
    const QList<PrivateCupsd::Job> jobs = cupsd.jobs();
    QCOMPARE(jobs.size(), 1);
    // The job asks CUPS to place the pages, on the sheet chosen; the pages are the engine's, A4.
    QCOMPARE(cupsd.jobAttribute(jobs.first().id, "number-up"), QStringLiteral("2"));
    const QString media = cupsd.jobAttribute(jobs.first().id, "media");
    QVERIFY2(media.contains(QLatin1String("a3"), Qt::CaseInsensitive), qPrintable(media));
    const QList<QSizeF> pages = pageSizesOf(preview);
    QCOMPARE(pages.size(), 10);
    QVERIFY2(sameSize(pages.first(), QSizeF(210, 297)), qPrintable(sizeText(pages.first())));

    // CUPS' filter made the sheets: five A3 sheets, the pages on them still text.
    const std::optional<PrivateCupsd::Job> done = cupsd.waitForCompletedJob(jobs.first().id);
    QVERIFY2(done && done->state == IPP_JSTATE_COMPLETED, qPrintable(cupsd.log()));
    const QString device = cupsd.outputPath(queue);
    const QList<QSizeF> sheets = pageSizesOf(device);
    QCOMPARE(sheets.size(), 5);
    for (const QSizeF& sheet : sheets)
        QVERIFY2(sameSize(sheet, QSizeF(297, 420)) || sameSize(sheet, QSizeF(420, 297)),
                 qPrintable(sizeText(sheet)));
    // The sheets lie turned in their boxes, which pdftotext reads letter by letter: QtPdf reads
    // them as lines.
    QFile file(device);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QBuffer bytes;
    bytes.setData(file.readAll());
    bytes.open(QIODevice::ReadOnly);
    QPdfDocument document(nullptr);
    document.load(&bytes);
    QCOMPARE(document.pageCount(), 5);
    for (int sheet = 0; sheet < 5; ++sheet) {
        const QString text = document.getAllText(sheet).text().simplified();
        for (const int page : {2 * sheet + 1, 2 * sheet + 2})
            QVERIFY2(text.contains(QStringLiteral("Page %1 of 10").arg(page)), qPrintable(text));
    }
}

TIKU_E2E_MAIN(TestE2ePagesPerSheet)
#include "tst_e2e_pages_per_sheet.moc"
