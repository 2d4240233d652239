// SPDX-License-Identifier: MIT
// Printing an exam paper through the shell's print route on the real engine: the PDF read back
// with QtPdf (pages, paper, text, edges), exact page ranges, the page's own @page paper, its
// print events as the server saw them, and a job through a CUPS scheduler of the test's own.
#include "E2eMain.h"
#include "PdfText.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrintDialog.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/PagePrinter.h"
#include "printing/route/DefaultPageLayout.h"
#include "tests/common/PrivateCupsd.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QTransform>
#include <QUrlQuery>
#include <QVersionNumber>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;

// The paper's pages as QtPdf reads them back.
struct PrintedPaper {
    int pageCount = 0;
    QList<QSizeF> pageSizes; // points
    QStringList texts;       // per page
    QList<QImage> images;    // per page, at 2 pixels per point (144 dpi)
    QByteArray bytes;
};

PrintedPaper readPdf(const QByteArray& bytes, bool render = false) {
    PrintedPaper paper;
    paper.bytes = bytes;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document(nullptr);
    document.load(&buffer);
    paper.pageCount = document.pageCount();
    for (int i = 0; i < paper.pageCount; ++i) {
        const QSizeF size = document.pagePointSize(i);
        paper.pageSizes << size;
        paper.texts << document.getAllText(i).text();
        if (render)
            paper.images << document.render(i, (size * 2).toSize());
    }
    return paper;
}

PrintedPaper readPdfFile(const QString& path, bool render = false) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? readPdf(file.readAll(), render) : PrintedPaper{};
}

// The marks of the pages printed ("Page 2 of 10" gives 2), in order; 0 where none.
QList<int> pageMarks(const PrintedPaper& paper, int pageCount) {
    QList<int> marks;
    for (const QString& text : paper.texts) {
        int found = 0;
        for (int page = 1; page <= pageCount && !found; ++page)
            if (text.simplified().contains(
                    QStringLiteral("Page %1 of %2").arg(page).arg(pageCount)))
                found = page;
        marks << found;
    }
    return marks;
}

// The fonts of a PDF as poppler's pdffonts lists them, one line each ("name type encoding emb sub
// uni object ID"): the embedded ones say "yes" in the emb column.
QStringList fontsOf(const QString& pdf) {
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {pdf});
    if (!pdffonts.waitForFinished(20000) || pdffonts.exitCode() != 0)
        return {QStringLiteral("pdffonts (Debian poppler-utils) could not read the file")};
    QStringList lines =
        QString::fromLocal8Bit(pdffonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return lines.mid(2); // after the heading and its rule
}

bool isDark(QRgb pixel) {
    return qAlpha(pixel) > 200 && qRed(pixel) < 90 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// The widest dark horizontal line on `image` (a full-width border or rule): its first and last
// column, in millimetres from the sheet's left edge. {-1, -1} when none is wider than half.
QPair<double, double> widestRule(const QImage& image) {
    QPair<int, int> best{-1, -1};
    for (int y = 0; y < image.height(); ++y) {
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool dark = x < image.width() && isDark(image.pixel(x, y));
            if (dark && start < 0)
                start = x;
            if (!dark && start >= 0) {
                if (x - start > best.second - best.first)
                    best = {start, x - 1};
                start = -1;
            }
        }
    }
    if (best.second - best.first < image.width() / 2)
        return {-1, -1};
    const double mmPerPixel = 1 / (2 * pointsPerMm);
    return {best.first * mmPerPixel, (best.second + 1) * mmPerPixel};
}

// The same, for a vertical line (a full-width rule on a paper turned a quarter onto its sheet):
// its first and last row, in millimetres from the sheet's bottom edge.
QPair<double, double> tallestRule(const QImage& image) {
    return widestRule(image.transformed(QTransform().rotate(90)));
}

// The first row of `image` with a dark pixel (the top of a page's first line of text), in
// millimetres from the sheet's top edge; -1 when there is none.
double topOfInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isDark(image.pixel(x, y)))
                return y / (2 * pointsPerMm);
    return -1;
}

// What a page's paper and margins are, as measured on it: its size, the left and right ends of
// its full-width answer card and the top of its first text, in millimetres.
struct MeasuredPage {
    QSizeF size;
    double left = -1;
    double right = -1;
    double top = -1;
};

MeasuredPage measure(const PrintedPaper& paper, int index) {
    const auto [left, right] = widestRule(paper.images[index]);
    return {paper.pageSizes[index] / pointsPerMm, left, right, topOfInk(paper.images[index])};
}

// Each page's own box as a PDF file holds it: its size in points, before the page's turn
// (/Rotate, in degrees) is applied.
struct PageBox {
    QSizeF size;
    int rotation = -1;
};

QList<PageBox> pageBoxesOf(const QString& pdf) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QStringLiteral("1000"), pdf});
    if (!pdfinfo.waitForFinished(20000) || pdfinfo.exitCode() != 0)
        return {};
    QList<PageBox> boxes;
    static const QRegularExpression size(
        QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+)"));
    static const QRegularExpression rotation(QStringLiteral("^Page +\\d+ rot: +(\\d+)"));
    for (const QString& line :
         QString::fromLocal8Bit(pdfinfo.readAllStandardOutput()).split('\n')) {
        if (const auto m = size.match(line); m.hasMatch())
            boxes.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble())});
        else if (const auto r = rotation.match(line); r.hasMatch() && !boxes.isEmpty())
            boxes.last().rotation = r.captured(1).toInt();
    }
    return boxes;
}

// How many pixels of `image` are the pure blue of a background the test paints.
int bluePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
        }
    return count;
}

PrintSettings toPdf(const QString& path, const QPageRanges& pages = {}) {
    PrintSettings settings;
    settings.destination = PrintSettings::Destination::PdfFile;
    settings.pdfPath = path;
    settings.layout = defaultPageLayout();
    settings.pages = pages;
    return settings;
}

PrintSettings toPrinter(const QString& queue, const QPageLayout& layout = defaultPageLayout()) {
    PrintSettings settings;
    settings.destination = PrintSettings::Destination::Printer;
    settings.printerName = queue;
    settings.layout = layout;
    return settings;
}

QPageRanges range(int from, int to) {
    QPageRanges pages;
    if (from > 0)
        pages.addRange(from, to);
    return pages;
}

} // namespace

Q_DECLARE_METATYPE(MeasuredPage)

class TestE2ePrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void aPaperPrintsAsTextOnWholePages();
    void printEventsComeAroundThePrinting_data();
    void printEventsComeAroundThePrinting();
    void exactlyThePagesAsked_data();
    void exactlyThePagesAsked();
    void twentyPrintsInARow();
    void thePagesOwnPaperIsHonoured_data();
    void thePagesOwnPaperIsHonoured();
    void aJobReachesThePrintersQueueWithItsNameAndPages();
    void aPaperReachesThePrinterTurnedOnce_data();
    void aPaperReachesThePrinterTurnedOnce();
    void theBackgroundsChoiceStaysWithItsPrint_data();
    void theBackgroundsChoiceStaysWithItsPrint();
    void aTabClosedWhileItsDialogIsOpenPrintsNothing();
    void thePagesRulesAsCssMeansThem_data();
    void thePagesRulesAsCssMeansThem();
    void aFirstPagesMarginsStayOnIt_data();
    void aFirstPagesMarginsStayOnIt();
    void aSheetOfAnotherOriginIsFetchedWithThePagesCookies();
    void thePrintersMediaIsThePapersOwn();
    void aSheetServedAsAFileIsNoDownload();
    void aPaperTheEngineCannotMakeIsSaidAndTheTabPrintsAgain_data();
    void aPaperTheEngineCannotMakeIsSaidAndTheTabPrintsAgain();
    void aPagePrintingFromItsPrintEventsGetsOneDialog_data();
    void aPagePrintingFromItsPrintEventsGetsOneDialog();

private:
    // The print dialog as the shell's is used: it previews (waits for the PDF of every page,
    // as its preview does) and then answers `settings`, or cancels.
    struct Dialog : ScriptedPrintDialog {
        QString title;
        int previewPages = 0;
        QString paperId;             // the page's, for its print events
        QStringList eventsWhenAsked; // the print events the server had when the dialog opened
    };
    void answerWith(Dialog& dialog, const std::optional<PrintSettings>& settings);
    // The print events of the page `paperId` as the server received them: "before", "after".
    QStringList printEvents(const QString& paperId) const;
    // Prints the `pages`-page paper in a new shell; true once the print has ended. `ok` is its
    // outcome.
    // `pageScript` runs in the page before it prints; `dialogsAsked` gets the kinds of the
    // shell's own dialogs it asked for.
    bool printPaper(const QString& query, const std::optional<PrintSettings>& settings,
                    bool* ok = nullptr, QStringList* errors = nullptr,
                    const QString& pageScript = {}, QStringList* dialogsAsked = nullptr);
    // The query naming `paper`, its sheets of another origin on the sheet server.
    QString paperQuery(const QString& paper) const;

    ShellSite site;
    // A second site on another loopback port: another origin, as a CDN is.
    DemoServer sheetServer;
    QTemporaryDir output;
};

void TestE2ePrinting::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
    QVERIFY2(sheetServer.listen() != 0, qPrintable(sheetServer.errorString()));
}

QString TestE2ePrinting::paperQuery(const QString& paper) const {
    return QStringLiteral("pages=2&paper=%1&sheets=%2").arg(paper, sheetServer.hostAndPort());
}

QStringList TestE2ePrinting::printEvents(const QString& paperId) const {
    QStringList events;
    for (const RecordedRequest& r : site.server.requests()) {
        const QUrlQuery query(r.query);
        if (r.path == QLatin1String("/quillnet/beacon") &&
            query.queryItemValue(QStringLiteral("paper")) == paperId)
            events << query.queryItemValue(QStringLiteral("print"));
    }
    return events;
}

void TestE2ePrinting::answerWith(Dialog& dialog, const std::optional<PrintSettings>& settings) {
    dialog.answer = [this, &dialog, settings](const PdfMaker& makePdf, const QString& title,
                                              QWidget*) {
        dialog.title = title;
        dialog.eventsWhenAsked = printEvents(dialog.paperId);
        QByteArray preview;
        bool made = false;
        makePdf(settings.value_or(toPdf({})), [&](const QByteArray& pdf, const QString&) {
            preview = pdf;
            made = true;
        });
        if (QTest::qWaitFor([&] { return made; }, 30000))
            dialog.previewPages = readPdf(preview).pageCount;
        return settings;
    };
}

bool TestE2ePrinting::printPaper(const QString& query, const std::optional<PrintSettings>& settings,
                                 bool* ok, QStringList* errors, const QString& pageScript,
                                 QStringList* dialogsAsked) {
    Dialog dialog;
    answerWith(dialog, settings);
    ScriptedDialogs dialogs;
    ShellFixture shell(site);
    if (!shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?") + query))
        return false;
    WebBrowser* main = shell.mainBrowser();
    if (!pageScript.isEmpty())
        (void)ShellFixture::runJavaScript(main, pageScript);
    QSignalSpy printed(main->printer(), &PagePrinter::finished);
    if (!main->printer()->print())
        return false;
    const bool ended = !printed.isEmpty() || printed.wait(60000);
    if (ok)
        *ok = ended && printed.first().first().toBool();
    if (errors)
        *errors = shell.errors;
    if (dialogsAsked)
        for (const ScriptedDialogs::Call& call : dialogs.calls)
            *dialogsAsked << call.kind;
    return ended;
}

void TestE2ePrinting::aPaperPrintsAsTextOnWholePages() {
    const QString pdf = output.filePath(QStringLiteral("paper.pdf"));
    Dialog dialog;
    answerWith(dialog, toPdf(pdf));
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=4")));
    WebBrowser* main = shell.mainBrowser();
    QSignalSpy printed(main->printer(), &PagePrinter::finished);
    // As a person prints it: the page's own button, window.print().
    ShellFixture::clickElement(main, QStringLiteral("print-button"));
    QVERIFY(printed.wait(60000));
    QCOMPARE(printed.first().first().toBool(), true);
    QCOMPARE(dialog.asked, 1);
    QCOMPARE(dialog.title, QStringLiteral("七年级数学期末试卷（4 页）"));
    QCOMPARE(dialog.previewPages, 4);
    QVERIFY(shell.errors.isEmpty());

    const PrintedPaper paper = readPdfFile(pdf, true);
    QCOMPARE(paper.pageCount, 4);
    QCOMPARE(pageMarks(paper, 4), (QList<int>{1, 2, 3, 4}));
    for (int i = 0; i < paper.pageCount; ++i) {
        // A4 is 595.28 x 841.89 points; engines round the PDF's page box either way.
        const QSizeF size = paper.pageSizes[i];
        QVERIFY2(qAbs(size.width() - 595.28) < 1 && qAbs(size.height() - 841.89) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
        QVERIFY2(paper.texts[i].contains(QStringLiteral("阅读下列材料")),
                 qPrintable(paper.texts[i]));
        QVERIFY(paper.texts[i].contains(QStringLiteral("Work out the mean score")));
        QVERIFY(paper.texts[i].contains(QStringLiteral("答题卡")));
        // The full-width answer card and table lie inside the 10 mm margins, both edges kept.
        const auto [left, right] = widestRule(paper.images[i]);
        QVERIFY2(qAbs(left - 10) < 1.5 && qAbs(right - 200) < 1.5,
                 qPrintable(QStringLiteral("page %1: %2..%3 mm").arg(i + 1).arg(left).arg(right)));
    }
    // Text, and its fonts embedded; no page is one big picture.
    const QStringList fonts = fontsOf(pdf);
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts)
        QVERIFY2(font.contains(QLatin1String(" yes ")), qPrintable(font));
    QVERIFY(!paper.bytes.contains("/DCTDecode"));
    QVERIFY2(paper.bytes.size() < 1500 * 1024, qPrintable(QString::number(paper.bytes.size())));
}

void TestE2ePrinting::printEventsComeAroundThePrinting_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("printed") << true;
    QTest::newRow("cancelled") << false;
}

void TestE2ePrinting::printEventsComeAroundThePrinting() {
    QFETCH(bool, confirmed);
    const QString pdf = output.filePath(QStringLiteral("events.pdf"));
    QFile::remove(pdf);
    Dialog dialog;
    answerWith(dialog, confirmed ? std::optional(toPdf(pdf)) : std::nullopt);
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
    WebBrowser* main = shell.mainBrowser();
    dialog.paperId = ShellFixture::runJavaScript(main, QStringLiteral("paperId")).toString();
    QVERIFY(!dialog.paperId.isEmpty());
    QSignalSpy printed(main->printer(), &PagePrinter::finished);
    ShellFixture::clickElement(main, QStringLiteral("print-button"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.asked, 1, 20000);
    // Nothing fires as the dialog opens; beforeprint comes as the pages are first made.
    QCOMPARE(dialog.eventsWhenAsked.join(','), QString());
    QCOMPARE(dialog.previewPages, 2);
    if (confirmed)
        QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(printEvents(dialog.paperId), (QStringList{"before", "after"}), 20000);
    // And nothing more, however many PDFs were made.
    QTest::qWait(300);
    QCOMPARE(printEvents(dialog.paperId), (QStringList{"before", "after"}));
    QCOMPARE(QFile::exists(pdf), confirmed);
    if (confirmed) {
        // What beforeprint wrote into the page is on the paper; afterprint took it away after.
        QVERIFY(
            readPdfFile(pdf).texts.value(0).contains(QStringLiteral("打印准备完毕（第 1 次）")));
        QCOMPARE(ShellFixture::runJavaScript(main,
                                             QStringLiteral("document.getElementById('print-stamp')"
                                                            ".textContent"))
                     .toString(),
                 QString());
    }
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePrinting::exactlyThePagesAsked_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("printed"); // empty: refused
    QTest::newRow("1-1") << 1 << 1 << QList<int>{1};
    QTest::newRow("1-2") << 1 << 2 << QList<int>{1, 2};
    QTest::newRow("2-3") << 2 << 3 << QList<int>{2, 3};
    QTest::newRow("2-2") << 2 << 2 << QList<int>{2};
    QTest::newRow("the last") << 10 << 10 << QList<int>{10};
    QTest::newRow("all") << 0 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("running past the end: clipped") << 9 << 12 << QList<int>{9, 10};
    QTest::newRow("past the end: refused") << 11 << 12 << QList<int>{};
}

void TestE2ePrinting::exactlyThePagesAsked() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, printed);
    const QString pdf = output.filePath(QStringLiteral("range-%1-%2.pdf").arg(from).arg(to));
    bool ok = false;
    QStringList errors;
    QVERIFY(printPaper(QStringLiteral("pages=10"), toPdf(pdf, range(from, to)), &ok, &errors));
    if (printed.isEmpty()) {
        QVERIFY(!ok);
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("超出范围")) &&
                     errors.first().contains(QStringLiteral("共 10 页")),
                 qPrintable(errors.first()));
        return;
    }
    QVERIFY(ok);
    QCOMPARE(errors, QStringList());
    const PrintedPaper paper = readPdfFile(pdf);
    QCOMPARE(pageMarks(paper, 10), printed);
}

void TestE2ePrinting::twentyPrintsInARow() {
    Dialog dialog;
    const QString pdf = output.filePath(QStringLiteral("again.pdf"));
    // A short paper and part of it: each print still makes the whole paper for its preview and
    // then the pages chosen, in a print of its own.
    answerWith(dialog, toPdf(pdf, range(2, 2)));
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
    WebBrowser* main = shell.mainBrowser();
    dialog.paperId = ShellFixture::runJavaScript(main, QStringLiteral("paperId")).toString();
    QVERIFY(!dialog.paperId.isEmpty());
    for (int i = 1; i <= 20; ++i) {
        QFile::remove(pdf);
        QSignalSpy printed(main->printer(), &PagePrinter::finished);
        QVERIFY(main->printer()->print());
        QVERIFY(!printed.isEmpty() || printed.wait(60000));
        QCOMPARE(printed.first().first().toBool(), true);
        QCOMPARE(pageMarks(readPdfFile(pdf), 2), (QList<int>{2}));
    }
    QCOMPARE(dialog.asked, 20);
    // Each print its own beforeprint and afterprint, none left open (one print's afterprint and
    // the next one's beforeprint may reach the server in either order).
    const auto eventCounts = [&] {
        const QStringList events = printEvents(dialog.paperId);
        return QPair<qsizetype, qsizetype>(events.count(QStringLiteral("before")),
                                           events.count(QStringLiteral("after")));
    };
    QTRY_COMPARE_WITH_TIMEOUT(eventCounts(), (QPair<qsizetype, qsizetype>(20, 20)), 20000);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePrinting::thePagesOwnPaperIsHonoured_data() {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QSizeF>("sizeMm");
    QTest::addColumn<double>("marginMm");
    QTest::newRow("A3 landscape") << "a3-landscape" << QSizeF(420, 297) << 15.0;
    QTest::newRow("B4") << "b4" << QSizeF(250, 353) << 12.0;
    QTest::newRow("8K") << "8k" << QSizeF(270, 390) << 15.0;
}

void TestE2ePrinting::thePagesOwnPaperIsHonoured() {
    QFETCH(QString, paper);
    QFETCH(QSizeF, sizeMm);
    QFETCH(double, marginMm);
    const QString pdf = output.filePath(paper + QStringLiteral(".pdf"));
    bool ok = false;
    // Chosen in the dialog: A4 portrait with 10 mm margins; the page's @page rule wins.
    QVERIFY(printPaper(QStringLiteral("pages=2&paper=") + paper, toPdf(pdf), &ok));
    QVERIFY(ok);
    const PrintedPaper printed = readPdfFile(pdf, true);
    QCOMPARE(printed.pageCount, 2);
    QCOMPARE(pageMarks(printed, 2), (QList<int>{1, 2}));
    for (int i = 0; i < printed.pageCount; ++i) {
        const QSizeF mm = printed.pageSizes[i] / pointsPerMm;
        QVERIFY2(qAbs(mm.width() - sizeMm.width()) < 1.5 &&
                     qAbs(mm.height() - sizeMm.height()) < 1.5,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(mm.width()).arg(mm.height())));
        const auto [left, right] = widestRule(printed.images[i]);
        QVERIFY2(qAbs(left - marginMm) < 1.5 && qAbs(right - (sizeMm.width() - marginMm)) < 1.5,
                 qPrintable(QStringLiteral("%1..%2 mm").arg(left).arg(right)));
    }
}

void TestE2ePrinting::aJobReachesThePrintersQueueWithItsNameAndPages() {
    PrivateCupsd cupsd;
    if (!cupsd.isRunning())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + cupsd.whyNot()));
    if (!cupsd.addPdfFileQueue(QStringLiteral("exam-room")))
        QSKIP(qPrintable(cupsd.whyNot()));
    PrintSettings settings;
    settings.destination = PrintSettings::Destination::Printer;
    settings.printerName = QStringLiteral("exam-room");
    settings.layout = defaultPageLayout();
    settings.pages = range(2, 3);
    settings.copies = 2;
    settings.collate = true;
    bool ok = false;
    QStringList errors;
    QVERIFY(printPaper(QStringLiteral("pages=10"), settings, &ok, &errors));
    QVERIFY2(ok, qPrintable(errors.join('\n') + cupsd.log()));
    const QList<PrivateCupsd::Job> jobs = cupsd.jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().title, QStringLiteral("七年级数学期末试卷（10 页）"));
    const std::optional<PrivateCupsd::Job> done = cupsd.waitForCompletedJob(jobs.first().id);
    QVERIFY2(done && done->state == IPP_JSTATE_COMPLETED, qPrintable(cupsd.log()));
    // What the queue's device received, after CUPS' own filter: pages 2 and 3, twice, collated,
    // still text.
    const PrintedPaper paper = readPdfFile(cupsd.outputPath(QStringLiteral("exam-room")));
    QCOMPARE(pageMarks(paper, 10), (QList<int>{2, 3, 2, 3}));
    QVERIFY(paper.texts.value(0).contains(QStringLiteral("Work out the mean score")));
}

void TestE2ePrinting::aPaperReachesThePrinterTurnedOnce_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QPageLayout>("chosen");
    QTest::addColumn<QSizeF>("sheetMm"); // portrait, as the printer holds it
    QTest::addColumn<double>("ruleMm");  // the paper's full-width rule
    QTest::addColumn<bool>("turned");
    const QPageLayout a4 = defaultPageLayout();
    QPageLayout a4Landscape = a4;
    a4Landscape.setOrientation(QPageLayout::Landscape);
    QTest::newRow("A4 portrait") << "pages=2" << a4 << QSizeF(210, 297) << 190.0 << false;
    QTest::newRow("A4 landscape, chosen")
        << "pages=2" << a4Landscape << QSizeF(210, 297) << 277.0 << true;
    QTest::newRow("A3 landscape, the page's own")
        << "pages=2&paper=a3-landscape" << a4 << QSizeF(297, 420) << 390.0 << true;
}

void TestE2ePrinting::aPaperReachesThePrinterTurnedOnce() {
    QFETCH(QString, query);
    QFETCH(QPageLayout, chosen);
    QFETCH(QSizeF, sheetMm);
    QFETCH(double, ruleMm);
    QFETCH(bool, turned);
    PrivateCupsd cupsd;
    if (!cupsd.isRunning())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + cupsd.whyNot()));
    const QString queue = QStringLiteral("exam-room");
    if (!cupsd.addPdfFileQueue(queue))
        QSKIP(qPrintable(cupsd.whyNot()));
    bool ok = false;
    QStringList errors;
    QVERIFY(printPaper(query, toPrinter(queue, chosen), &ok, &errors));
    QVERIFY2(ok, qPrintable(errors.join('\n') + cupsd.log()));
    const QList<PrivateCupsd::Job> jobs = cupsd.jobs();
    QCOMPARE(jobs.size(), 1);
    const std::optional<PrivateCupsd::Job> done = cupsd.waitForCompletedJob(jobs.first().id);
    QVERIFY2(done && done->state == IPP_JSTATE_COMPLETED, qPrintable(cupsd.log()));

    const QString output = cupsd.outputPath(queue);
    const PrintedPaper sheets = readPdfFile(output, true);
    QCOMPARE(pageMarks(sheets, 2), (QList<int>{1, 2}));
    const QList<PageBox> boxes = pageBoxesOf(output);
    QCOMPARE(boxes.size(), 2);
    for (int i = 0; i < sheets.pageCount; ++i) {
        // The device gets each sheet upright in its own box, the paper's turn already made:
        // none left for the printer, which may honour it or not.
        const QSizeF mm = boxes[i].size / pointsPerMm;
        const QString box = QStringLiteral("sheet %1: %2 x %3 mm turned %4")
                                .arg(i + 1)
                                .arg(mm.width())
                                .arg(mm.height())
                                .arg(boxes[i].rotation);
        QVERIFY2(qAbs(mm.width() - sheetMm.width()) < 1.5 &&
                     qAbs(mm.height() - sheetMm.height()) < 1.5 && boxes[i].rotation == 0,
                 qPrintable(box));
        // The paper on it turned a quarter (landscape) or not at all, whole: its full-width rule
        // runs along the sheet's length or width, at its full length.
        const auto [from, to] =
            turned ? tallestRule(sheets.images[i]) : widestRule(sheets.images[i]);
        QVERIFY2(qAbs(to - from - ruleMm) < 1.5,
                 qPrintable(box + QStringLiteral(", rule %1..%2 mm").arg(from).arg(to)));
        const auto across = turned ? widestRule(sheets.images[i]) : tallestRule(sheets.images[i]);
        QCOMPARE(across.first, -1.0);
    }
}

void TestE2ePrinting::theBackgroundsChoiceStaysWithItsPrint_data() {
    QTest::addColumn<bool>("pageSetting");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("page prints them, the user chose not to") << true << false;
    QTest::newRow("page does not, the user chose to") << false << true;
}

void TestE2ePrinting::theBackgroundsChoiceStaysWithItsPrint() {
    QFETCH(bool, pageSetting);
    QFETCH(bool, chosen);
    const QString pdf = output.filePath(QStringLiteral("backgrounds.pdf"));
    QFile::remove(pdf);
    PrintSettings settings = toPdf(pdf);
    settings.backgroundGraphics = chosen;
    Dialog dialog;
    answerWith(dialog, settings);
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=1")));
    WebBrowser* main = shell.mainBrowser();
    QWebEngineSettings* pageSettings = main->page()->settings();
    pageSettings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, pageSetting);
    (void)ShellFixture::runJavaScript(
        main, QStringLiteral("document.body.insertAdjacentHTML('afterbegin', '<div "
                             "style=\"height: 30mm; background: #0000ff\"></div>'); 1"));
    for (int print = 1; print <= 2; ++print) {
        QSignalSpy printed(main->printer(), &PagePrinter::finished);
        QVERIFY(main->printer()->print());
        QVERIFY(!printed.isEmpty() || printed.wait(60000));
        QCOMPARE(printed.first().first().toBool(), true);
        // The paper as chosen, each time...
        const PrintedPaper paper = readPdfFile(pdf, true);
        QCOMPARE(paper.pageCount, 1);
        QCOMPARE(bluePixels(paper.images.first()) > 10000, chosen);
        // ...and the page's own setting as it was.
        QCOMPARE(pageSettings->testAttribute(QWebEngineSettings::PrintElementBackgrounds),
                 pageSetting);
    }
    QCOMPARE(dialog.asked, 2);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePrinting::aTabClosedWhileItsDialogIsOpenPrintsNothing() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
    (void)ShellFixture::runJavaScript(
        shell.mainBrowser(), QStringLiteral("window.open('/quillnet/exam-paper.html?pages=2'); 1"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames().size(), 2, 20000);
    WebBrowser* popup = shell.browserOf(1);
    QVERIFY(ShellFixture::waitIdle(popup));
    const QString pdf = output.filePath(QStringLiteral("closed.pdf"));
    bool previewed = false;
    // The user closes the pop-up's tab while its print dialog is open (after its preview), then
    // confirms.
    ScriptedPrintDialog closing;
    closing.answer = [&](const PdfMaker& makePdf, const QString&, QWidget*) {
        makePdf(toPdf(pdf),
                [&](const QByteArray& bytes, const QString&) { previewed = !bytes.isEmpty(); });
        (void)QTest::qWaitFor([&] { return previewed; }, 30000);
        shell.doubleClickTab(1);
        (void)QTest::qWaitFor([&] { return shell.pageNames().size() == 1; }, 20000);
        return std::optional<PrintSettings>(toPdf(pdf));
    };
    QVERIFY(!popup->printer()->print());
    QVERIFY(previewed);
    QCOMPARE(shell.pageNames(), QStringList{"jasfirst"});
    QTest::qWait(500);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(shell.errors.isEmpty());
    // The window carries on: its main tab still prints.
    QSignalSpy printed(shell.mainBrowser()->printer(), &PagePrinter::finished);
    Dialog again;
    answerWith(again, toPdf(pdf));
    QVERIFY(shell.mainBrowser()->printer()->print());
    QVERIFY(!printed.isEmpty() || printed.wait(60000));
    QCOMPARE(readPdfFile(pdf).pageCount, 2);
}

void TestE2ePrinting::thePagesRulesAsCssMeansThem_data() {
    QTest::addColumn<QString>("paper");
    // As Chromium prints them, the last one for every page after.
    QTest::addColumn<QList<MeasuredPage>>("pages");
    // A page the engine cannot give as Chromium does, and which engines cannot ("" for none).
    QTest::addColumn<int>("limitedPage");
    QTest::addColumn<QString>("limit");
    const auto sheets = [](QSizeF size, double margin, double top = -1) {
        const MeasuredPage page{size, margin, size.width() - margin, top < 0 ? margin : top};
        return QList<MeasuredPage>{page, page};
    };
    const QSizeF a4(210, 297), a5(148, 210), b5(176, 250);
    // Chosen in the dialog: A4 portrait with 10 mm margins.
    QTest::newRow("no rule") << "none" << sheets(a4, 10) << 0 << QString();
    QTest::newRow("@page in <style media=screen>")
        << "screen-only" << sheets(a4, 10) << 0 << QString();
    QTest::newRow("@page in <link media=screen>")
        << "screen-link" << sheets(a4, 10) << 0 << QString();
    QTest::newRow("!important, then a later margin")
        << "important" << sheets(a4, 25) << 0 << QString();
    QTest::newRow("@supports, met") << "supports" << sheets(a5, 12) << 0 << QString();
    QTest::newRow("@supports, not met") << "not-supported" << sheets(a4, 10) << 0 << QString();
    QTest::newRow("@media print") << "media-print" << sheets(b5, 12) << 0 << QString();
    QTest::newRow("@media screen") << "media-screen" << sheets(a4, 10) << 0 << QString();
    QTest::newRow("linked") << "linked" << sheets(a5, 12) << 0 << QString();
    QTest::newRow("@import") << "imported" << sheets(a5, 12) << 0 << QString();
    QTest::newRow("added by script") << "script-added" << sheets(a5, 12) << 0 << QString();
    QTest::newRow("another origin, no CORS") << "cdn" << sheets(a5, 12) << 0 << QString();
    QTest::newRow("another origin, Access-Control-Allow-Origin without crossorigin")
        << "cdn-cors" << sheets(a5, 12) << 0 << QString();
    QTest::newRow("another origin, crossorigin")
        << "cdn-crossorigin" << sheets(a5, 12) << 0 << QString();
    QTest::newRow("another origin, its own @import")
        << "cdn-imported" << sheets(a5, 12) << 0 << QString();
    QList<MeasuredPage> first = sheets(a4, 12);
    first[0].top = 60;
    QTest::newRow("@page :first") << "first-page" << first << 1 << QStringLiteral("6.4");
    QList<MeasuredPage> named = sheets(a4, 10);
    named[1] = {QSizeF(297, 210), 10, 287, 10};
    QTest::newRow("named page, reflowed") << "named-wide" << named << 2 << QStringLiteral("6.4");
    QList<MeasuredPage> namedMargins = sheets(a4, 12);
    namedMargins[1] = {QSizeF(297, 210), 20, 277, 20};
    QTest::newRow("named page, its own margins")
        << "named-margins" << namedMargins << 2 << QStringLiteral("6.4");
}

void TestE2ePrinting::thePagesRulesAsCssMeansThem() {
    QFETCH(QString, paper);
    QFETCH(QList<MeasuredPage>, pages);
    QFETCH(int, limitedPage);
    QFETCH(QString, limit);
    const QString pdf = output.filePath(QStringLiteral("rules-%1.pdf").arg(paper));
    bool ok = false;
    QStringList errors;
    QVERIFY(printPaper(paperQuery(paper), toPdf(pdf), &ok, &errors));
    QVERIFY2(ok, qPrintable(errors.join('\n')));
    const PrintedPaper printed = readPdfFile(pdf, true);
    // A sheet of the paper takes more than one page of a small paper.
    QVERIFY(printed.pageCount >= pages.size());
    QVERIFY(printed.texts.value(0).simplified().contains(QStringLiteral("Page 1 of 2")));
    QStringList limited;
    int cards = 0;
    for (int i = 0; i < printed.pageCount; ++i) {
        const MeasuredPage want = pages[qMin(i, pages.size() - 1)];
        const MeasuredPage got = measure(printed, i);
        // A page that a sheet runs onto may hold no full-width card or table to measure.
        const bool hasCard = got.left >= 0;
        cards += hasCard;
        // Text starts a little below the margin: the line's own leading.
        const bool right = qAbs(got.size.width() - want.size.width()) < 1.5 &&
                           qAbs(got.size.height() - want.size.height()) < 1.5 &&
                           (!hasCard || (qAbs(got.left - want.left) < 1.5 &&
                                         qAbs(got.right - want.right) < 1.5)) &&
                           got.top >= want.top - 0.5 && got.top < want.top + 3;
        const QString what = QStringLiteral("page %1: %2 x %3 mm, card %4..%5 mm, text from %6 mm; "
                                            "Chromium: %7 x %8, %9..%10, %11")
                                 .arg(i + 1)
                                 .arg(got.size.width(), 0, 'f', 1)
                                 .arg(got.size.height(), 0, 'f', 1)
                                 .arg(got.left, 0, 'f', 1)
                                 .arg(got.right, 0, 'f', 1)
                                 .arg(got.top, 0, 'f', 1)
                                 .arg(want.size.width())
                                 .arg(want.size.height())
                                 .arg(want.left)
                                 .arg(want.right)
                                 .arg(want.top);
        if (right)
            continue;
        const QString engine = QStringLiteral("%1.%2").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR);
        QVERIFY2(i + 1 == limitedPage && limit.split(' ').contains(engine), qPrintable(what));
        limited << what;
    }
    QVERIFY(cards >= 2);
    if (limited.isEmpty())
        return;
    const QString why =
        limitedPage == 1 ? QStringLiteral("its printToPdf always lays every page out on the "
                                          "caller's margins, never a page's own @page margins")
        : pages[limitedPage - 1].left != pages[0].left
            ? QStringLiteral("it lays every page out on one paper's width and the caller's margins")
            : QStringLiteral("it lays every page out on one paper's width");
    QSKIP(qPrintable(QStringLiteral("Qt WebEngine %1.%2 cannot: %3; %4")
                         .arg(QT_VERSION_MAJOR)
                         .arg(QT_VERSION_MINOR)
                         .arg(why, limited.join("; "))));
}

void TestE2ePrinting::aFirstPagesMarginsStayOnIt_data() {
    QTest::addColumn<QPageRanges>("pages");
    QTest::addColumn<int>("perSheet");
    // Where each page's text starts, in millimetres from its sheet's top, left half then right.
    QTest::addColumn<QList<double>>("tops");
    QTest::addColumn<QString>("words");
    QTest::newRow("page 1 alone") << range(1, 1) << 1 << QList<double>{60} << "Page 1 of 2";
    QTest::newRow("page 2 alone") << range(2, 2) << 1 << QList<double>{12} << "Page 2 of 2";
    QTest::newRow("2 to an A3 sheet")
        << QPageRanges() << 2 << QList<double>{60, 12} << "Page 1 of 2";
}

void TestE2ePrinting::aFirstPagesMarginsStayOnIt() {
    if (QT_VERSION < QT_VERSION_CHECK(6, 8, 0))
        QSKIP("Qt WebEngine before 6.8 lays every page out on one paper's width: the shell "
              "gives every page the margins of @page");
    QFETCH(QPageRanges, pages);
    QFETCH(int, perSheet);
    QFETCH(QList<double>, tops);
    QFETCH(QString, words);
    const QString pdf = output.filePath(QStringLiteral("first-%1-%2.pdf")
                                            .arg(pages.isEmpty() ? 0 : pages.firstPage())
                                            .arg(perSheet));
    PrintSettings settings = toPdf(pdf, pages);
    if (perSheet > 1) {
        settings.layout.setPageSize(QPageSize(QPageSize::A3));
        settings.pagesPerSheet = perSheet;
    }
    bool ok = false;
    QStringList errors;
    QVERIFY(printPaper(paperQuery(QStringLiteral("first-page")), settings, &ok, &errors));
    QVERIFY2(ok, qPrintable(errors.join('\n')));
    const PrintedPaper printed = readPdfFile(pdf, true);
    QVERIFY(printed.pageCount >= 1);
    const QSizeF sheet = printed.pageSizes[0] / pointsPerMm;
    const QSizeF want = perSheet > 1 ? QSizeF(420, 297) : QSizeF(210, 297);
    QVERIFY2(qAbs(sheet.width() - want.width()) < 1.5 && qAbs(sheet.height() - want.height()) < 1.5,
             qPrintable(QStringLiteral("%1 x %2 mm").arg(sheet.width()).arg(sheet.height())));
    QVERIFY2(printed.texts[0].simplified().contains(words), qPrintable(printed.texts[0]));
    const QImage image = printed.images[0];
    for (qsizetype i = 0; i < tops.size(); ++i) {
        const int width = image.width() / int(tops.size());
        const double top = topOfInk(image.copy(int(i) * width, 0, width, image.height()));
        QVERIFY2(top >= tops[i] - 0.5 && top < tops[i] + 3,
                 qPrintable(QStringLiteral("page %1 of the sheet: text from %2 mm, not %3")
                                .arg(i + 1)
                                .arg(top)
                                .arg(tops[i])));
    }
}

void TestE2ePrinting::aSheetOfAnotherOriginIsFetchedWithThePagesCookies() {
    sheetServer.clearRequests();
    const QString pdf = output.filePath(QStringLiteral("session-sheet.pdf"));
    bool ok = false;
    QStringList errors;
    // The sheet gives its margins only to the signed-in; the page was opened before the cookie
    // was set, so only a fetch made for the print can have them.
    QVERIFY(printPaper(paperQuery(QStringLiteral("cdn-session")), toPdf(pdf), &ok, &errors,
                       QStringLiteral("document.cookie = 'paper-session=7; path=/'; 1")));
    QVERIFY2(ok, qPrintable(errors.join('\n')));
    const PrintedPaper printed = readPdfFile(pdf, true);
    // Each sheet of the paper runs over two A5 pages.
    QCOMPARE(printed.pageCount, 4);
    for (int i = 0; i < printed.pageCount; ++i) {
        const MeasuredPage page = measure(printed, i);
        QVERIFY2(
            qAbs(page.size.width() - 148) < 1.5 && qAbs(page.size.height() - 210) < 1.5 &&
                (page.left < 0 || (qAbs(page.left - 12) < 1.5 && qAbs(page.right - 136) < 1.5)),
            qPrintable(QStringLiteral("%1 x %2 mm, card %3..%4 mm")
                           .arg(page.size.width())
                           .arg(page.size.height())
                           .arg(page.left)
                           .arg(page.right)));
    }
    // The page's own request came without the cookie; the print's fetches, one for the preview
    // and the print together, with it.
    QStringList cookies;
    for (const RecordedRequest& r : sheetServer.requests())
        if (r.path == QLatin1String("/quillnet/paper-sheet.css"))
            cookies << QString::fromLatin1(r.header("Cookie"));
    QCOMPARE(cookies, (QStringList{QString(), QStringLiteral("paper-session=7")}));
}

void TestE2ePrinting::thePrintersMediaIsThePapersOwn() {
    PrivateCupsd cupsd;
    if (!cupsd.isRunning())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + cupsd.whyNot()));
    const QString queue = QStringLiteral("exam-room");
    if (!cupsd.addPdfFileQueue(queue))
        QSKIP(qPrintable(cupsd.whyNot()));
    bool ok = false;
    QStringList errors;
    // A4 chosen; the paper's sheet from another origin asks for A5.
    QVERIFY(printPaper(paperQuery(QStringLiteral("cdn")), toPrinter(queue), &ok, &errors));
    QVERIFY2(ok, qPrintable(errors.join('\n') + cupsd.log()));
    const QList<PrivateCupsd::Job> jobs = cupsd.jobs();
    QCOMPARE(jobs.size(), 1);
    const std::optional<PrivateCupsd::Job> done = cupsd.waitForCompletedJob(jobs.first().id);
    QVERIFY2(done && done->state == IPP_JSTATE_COMPLETED, qPrintable(cupsd.log()));
    QCOMPARE(cupsd.jobAttribute(jobs.first().id, "media"), QStringLiteral("A5"));
    // The device gets A5 sheets, the paper whole on them: not A5 pages centred on A4.
    const QString sheets = cupsd.outputPath(queue);
    const QList<PageBox> boxes = pageBoxesOf(sheets);
    QCOMPARE(boxes.size(), 4); // each sheet of the paper over two A5 pages
    for (const PageBox& box : boxes) {
        const QSizeF mm = box.size / pointsPerMm;
        QVERIFY2(qAbs(mm.width() - 148) < 1.5 && qAbs(mm.height() - 210) < 1.5,
                 qPrintable(QStringLiteral("%1 x %2 mm").arg(mm.width()).arg(mm.height())));
    }
    const PrintedPaper paper = readPdfFile(sheets, true);
    const auto [left, right] = widestRule(paper.images.value(0));
    QVERIFY2(qAbs(left - 12) < 1.5 && qAbs(right - 136) < 1.5,
             qPrintable(QStringLiteral("%1..%2 mm").arg(left).arg(right)));
}

void TestE2ePrinting::aSheetServedAsAFileIsNoDownload() {
    sheetServer.clearRequests();
    const QString pdf = output.filePath(QStringLiteral("attachment-sheet.pdf"));
    bool ok = false;
    QStringList errors;
    QStringList asked;
    QVERIFY(printPaper(paperQuery(QStringLiteral("cdn-attachment")), toPdf(pdf), &ok, &errors, {},
                       &asked));
    QVERIFY2(ok, qPrintable(errors.join('\n')));
    QCOMPARE(errors, QStringList());
    // The fetch for the print reached the server and came back as a file to save: nobody is
    // asked where to save it.
    int fetched = 0;
    for (const RecordedRequest& r : sheetServer.requests())
        fetched += r.path == QLatin1String("/quillnet/paper-sheet.css");
    QCOMPARE(fetched, 2);
    QCOMPARE(asked, QStringList());
    const QSizeF mm = readPdfFile(pdf).pageSizes.value(0) / pointsPerMm;
    QVERIFY2(qAbs(mm.width() - 148) < 1.5 && qAbs(mm.height() - 210) < 1.5,
             qPrintable(QStringLiteral("%1 x %2 mm").arg(mm.width()).arg(mm.height())));
}

void TestE2ePrinting::aPaperTheEngineCannotMakeIsSaidAndTheTabPrintsAgain_data() {
    QTest::addColumn<QString>("size");
    QTest::newRow("100000mm 1mm") << "100000mm 1mm";
    QTest::newRow("1mm 100000mm") << "1mm 100000mm";
    QTest::newRow("100000mm 100000mm") << "100000mm 100000mm";
    QTest::newRow("0.1mm") << "0.1mm";
}

void TestE2ePrinting::aPaperTheEngineCannotMakeIsSaidAndTheTabPrintsAgain() {
    QFETCH(QString, size);
    const QString pdf = output.filePath(QStringLiteral("absurd.pdf"));
    QFile::remove(pdf);
    Dialog dialog;
    answerWith(dialog, toPdf(pdf));
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/print-trap.html?size=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(size))));
    WebBrowser* main = shell.mainBrowser();
    QSignalSpy printed(main->printer(), &PagePrinter::finished);
    QVERIFY(main->printer()->print());
    QVERIFY(!printed.isEmpty() || printed.wait(120000));
    // No paper, and the user is told why, in Chinese.
    QCOMPARE(printed.first().first().toBool(), false);
    QCOMPARE(dialog.previewPages, 0);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(shell.errors.size(), 1);
    QVERIFY2(shell.errors.first().contains(QStringLiteral("纸张")),
             qPrintable(shell.errors.first()));
    // The page's paper put right, the tab prints.
    (void)ShellFixture::runJavaScript(
        main, QStringLiteral("document.querySelector('style').textContent = ''; 1"));
    QVERIFY(main->printer()->print());
    QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 2, 60000);
    QCOMPARE(printed.last().first().toBool(), true);
    QVERIFY2(withoutSpaces(pdfText(pdf)).contains(QStringLiteral("纸张尺寸或打印事件不合常理")),
             qPrintable(pdfText(pdf)));
    QCOMPARE(dialog.asked, 2);
}

void TestE2ePrinting::aPagePrintingFromItsPrintEventsGetsOneDialog_data() {
    QTest::addColumn<QString>("again");
    QTest::addColumn<bool>("confirmed");
    // Whether the page's print() reaches the shell: Qt WebEngine 6.8 does not hand on a print()
    // made within beforeprint, 6.4 asks the shell (which is then showing its dialog).
    QTest::addColumn<bool>("reachesTheShell");
    const bool engineIgnoresIt =
        QVersionNumber::fromString(QLatin1String(qWebEngineVersion())) >= QVersionNumber(6, 8);
    QTest::newRow("print() from afterprint, cancelled") << "afterprint" << false << true;
    QTest::newRow("print() from afterprint, printed") << "afterprint" << true << true;
    QTest::newRow("print() from beforeprint, printed") << "beforeprint" << true << !engineIgnoresIt;
}

// One dialog for each time the user prints, however often the page calls print() back; the
// window can be closed after.
void TestE2ePrinting::aPagePrintingFromItsPrintEventsGetsOneDialog() {
    QFETCH(QString, again);
    QFETCH(bool, confirmed);
    QFETCH(bool, reachesTheShell);
    const QString pdf = output.filePath(QStringLiteral("again-%1.pdf").arg(again));
    QFile::remove(pdf);
    Dialog dialog;
    answerWith(dialog, confirmed ? std::optional(toPdf(pdf)) : std::nullopt);
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/print-trap.html?again=") + again));
    WebBrowser* main = shell.mainBrowser();
    const auto printedAgain = [&] {
        int count = 0;
        for (const RecordedRequest& r : site.server.requests())
            count += r.path == QLatin1String("/quillnet/beacon") &&
                     r.query.startsWith(QLatin1String("print-trap=printed-again"));
        return count;
    };
    QSignalSpy refused(main->printer(), &PagePrinter::pagePrintRefused);
    QSignalSpy ended(main->printer(), &PagePrinter::idle);
    for (int print = 1; print <= 2; ++print) {
        // The user clicks the page's print button.
        ShellFixture::clickElement(main, QStringLiteral("print-button"));
        QTRY_COMPARE_WITH_TIMEOUT(dialog.asked, print, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), print, 60000);
        // The page called print() again from its event; where that reached the shell, it was
        // not opened.
        QTRY_COMPARE_WITH_TIMEOUT(printedAgain(), print, 20000);
        if (reachesTheShell)
            QTRY_VERIFY_WITH_TIMEOUT(refused.size() >= print, 20000);
        QCOMPARE(dialog.asked, print);
        QCOMPARE(QFile::exists(pdf), confirmed);
    }
    QVERIFY(shell.closeWindow());
    QCOMPARE(dialog.asked, 2);
    QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.errors.join('\n')));
}

TIKU_E2E_MAIN(TestE2ePrinting)
#include "tst_e2e_printing.moc"
