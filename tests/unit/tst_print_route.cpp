// SPDX-License-Identifier: MIT
// The print route's own rules: the page's @page rule applied to the paper, the pages kept of a
// choice, the CUPS job's options, and the PDF file written whole or not at all.
#include "printing/route/CssPageRule.h"
#include "printing/route/CupsJob.h"
#include "printing/route/DefaultPageLayout.h"
#include "printing/route/PageAreas.h"
#include "printing/route/PageRuleReader.h"
#include "printing/route/PageSelection.h"
#include "printing/route/PdfFile.h"
#include "printing/route/PdfPaper.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

Q_DECLARE_METATYPE(CssPageRule)

namespace {

CssPageRule rule(const QString& size, const QString& top = {}, const QString& right = {},
                 const QString& bottom = {}, const QString& left = {}) {
    return {size, top, right, bottom, left};
}

// A one-page PDF on `layout`'s paper, as an engine lays one out.
QByteArray pdfOn(const QPageLayout& layout) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        painter.drawLine(0, 0, 100, 100);
    }
    return buffer.data();
}

} // namespace

class TestPrintRoute : public QObject {
    Q_OBJECT
private slots:
    void cssLengths_data();
    void cssLengths();
    void pageRuleOnThePaper_data();
    void pageRuleOnThePaper();
    void thePaperIsThePdfsOwn_data();
    void thePaperIsThePdfsOwn();
    void aPageRuleReadingFromTheScript();
    void eachKindOfPageOnItsArea();
    void pagesWithinTheDocument_data();
    void pagesWithinTheDocument();
    void cupsOptionsSayWhatWasChosen();
    void aPdfFileIsWrittenWholeOrNotAtAll();
    void aFailedSaveSaysWhyInChinese_data();
    void aFailedSaveSaysWhyInChinese();
};

void TestPrintRoute::cssLengths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("mm");
    QTest::newRow("mm") << "10mm" << 10.0;
    QTest::newRow("cm") << "1.5cm" << 15.0;
    QTest::newRow("in") << "1in" << 25.4;
    QTest::newRow("pt") << "72pt" << 25.4;
    QTest::newRow("px") << "96px" << 25.4;
    QTest::newRow("pc") << "6pc" << 25.4;
    QTest::newRow("Q") << "40Q" << 10.0;
    QTest::newRow("bare zero") << "0" << 0.0;
    QTest::newRow("upper case") << "5MM" << 5.0;
    QTest::newRow("bare number") << "10" << -1.0;
    QTest::newRow("percentage") << "5%" << -1.0;
    QTest::newRow("auto") << "auto" << -1.0;
    QTest::newRow("negative") << "-3mm" << -1.0;
}

void TestPrintRoute::cssLengths() {
    QFETCH(QString, text);
    QFETCH(double, mm);
    QCOMPARE(cssLengthInMillimetres(text), mm);
}

void TestPrintRoute::pageRuleOnThePaper_data() {
    QTest::addColumn<CssPageRule>("rule");
    QTest::addColumn<QSizeF>("paperMm"); // as laid out, width by height
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QMarginsF>("marginsMm");
    const QMarginsF chosen(10, 10, 10, 10);
    QTest::newRow("no rule") << rule({}) << QSizeF(210, 297) << int(QPageLayout::Portrait)
                             << chosen;
    QTest::newRow("A3 landscape") << rule("A3 landscape") << QSizeF(420, 297)
                                  << int(QPageLayout::Landscape) << chosen;
    QTest::newRow("landscape alone")
        << rule("landscape") << QSizeF(297, 210) << int(QPageLayout::Landscape) << chosen;
    QTest::newRow("B4") << rule("b4") << QSizeF(250, 353) << int(QPageLayout::Portrait) << chosen;
    QTest::newRow("8K measured") << rule("270mm 390mm") << QSizeF(270, 390)
                                 << int(QPageLayout::Portrait) << chosen;
    QTest::newRow("measured wide")
        << rule("390mm 270mm") << QSizeF(390, 270) << int(QPageLayout::Landscape) << chosen;
    QTest::newRow("one length: a square")
        << rule("200mm") << QSizeF(200, 200) << int(QPageLayout::Portrait) << chosen;
    QTest::newRow("auto") << rule("auto") << QSizeF(210, 297) << int(QPageLayout::Portrait)
                          << chosen;
    QTest::newRow("unknown name") << rule("A9000") << QSizeF(210, 297) << int(QPageLayout::Portrait)
                                  << chosen;
    QTest::newRow("margins") << rule({}, "15mm", "1cm", "0", "0.5in") << QSizeF(210, 297)
                             << int(QPageLayout::Portrait) << QMarginsF(12.7, 15, 10, 0);
    QTest::newRow("one margin, the others kept")
        << rule({}, {}, "20mm") << QSizeF(210, 297) << int(QPageLayout::Portrait)
        << QMarginsF(10, 10, 20, 10);
    QTest::newRow("unreadable margin kept")
        << rule({}, "5%") << QSizeF(210, 297) << int(QPageLayout::Portrait) << chosen;
    QTest::newRow("size and margin")
        << rule("A3 landscape", "15mm", "15mm", "15mm", "15mm") << QSizeF(420, 297)
        << int(QPageLayout::Landscape) << QMarginsF(15, 15, 15, 15);
}

void TestPrintRoute::pageRuleOnThePaper() {
    QFETCH(CssPageRule, rule);
    QFETCH(QSizeF, paperMm);
    QFETCH(int, orientation);
    QFETCH(QMarginsF, marginsMm);
    const QPageLayout layout = applyCssPageRule(defaultPageLayout(), rule);
    QVERIFY(layout.isValid());
    const QSizeF size = layout.fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(qAbs(size.width() - paperMm.width()) < 0.6 &&
                 qAbs(size.height() - paperMm.height()) < 0.6,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    QCOMPARE(int(layout.orientation()), orientation);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    QVERIFY2(qAbs(margins.left() - marginsMm.left()) < 0.01 &&
                 qAbs(margins.top() - marginsMm.top()) < 0.01 &&
                 qAbs(margins.right() - marginsMm.right()) < 0.01 &&
                 qAbs(margins.bottom() - marginsMm.bottom()) < 0.01,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(margins.left())
                            .arg(margins.top())
                            .arg(margins.right())
                            .arg(margins.bottom())));
}

void TestPrintRoute::thePaperIsThePdfsOwn_data() {
    QTest::addColumn<QPageLayout>("made"); // the paper the PDF's page is on
    QTest::addColumn<QSizeF>("paperMm");   // as laid out
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QByteArray>("media");
    const auto on = [](QPageSize size, QPageLayout::Orientation orientation) {
        return QPageLayout(size, orientation, QMarginsF());
    };
    QTest::newRow("as asked") << on(QPageSize(QPageSize::A4), QPageLayout::Portrait)
                              << QSizeF(210, 297) << int(QPageLayout::Portrait) << QByteArray("A4");
    QTest::newRow("A5, from a sheet the shell could not read")
        << on(QPageSize(QPageSize::A5), QPageLayout::Portrait) << QSizeF(148, 210)
        << int(QPageLayout::Portrait) << QByteArray("A5");
    QTest::newRow("A4 turned") << on(QPageSize(QPageSize::A4), QPageLayout::Landscape)
                               << QSizeF(297, 210) << int(QPageLayout::Landscape)
                               << QByteArray("A4");
    QTest::newRow("8K measured") << on(QPageSize(QSizeF(270, 390), QPageSize::Millimeter, {},
                                                 QPageSize::ExactMatch),
                                       QPageLayout::Portrait)
                                 << QSizeF(270, 390) << int(QPageLayout::Portrait)
                                 << QByteArray("Custom.270x390mm");
}

void TestPrintRoute::thePaperIsThePdfsOwn() {
    QFETCH(QPageLayout, made);
    QFETCH(QSizeF, paperMm);
    QFETCH(int, orientation);
    QFETCH(QByteArray, media);
    // Asked: A4 portrait with 10 mm margins.
    const QPageLayout paper = paperOfPdf(pdfOn(made), defaultPageLayout());
    const QSizeF size = paper.fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(qAbs(size.width() - paperMm.width()) < 1 && qAbs(size.height() - paperMm.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    QCOMPARE(int(paper.orientation()), orientation);
    QCOMPARE(paper.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    QVERIFY(cupsJobOptions({}, paper).contains({"media", media}));
    // What is not a PDF leaves the paper as asked.
    QCOMPARE(paperOfPdf("not a PDF", defaultPageLayout()), defaultPageLayout());
}

void TestPrintRoute::aPageRuleReadingFromTheScript() {
    const QString json =
        QStringLiteral("{\"rule\":{\"size\":\"A5\",\"marginTop\":\"12mm\"},\"unreadable\":"
                       "[\"http://a/1.css\",\"\",\"http://a/1.css\",\"http://b/2.css\"]}");
    const PageRuleReading reading = pageRuleReadingFromJson(json);
    QCOMPARE(reading.rule.size, QStringLiteral("A5"));
    QCOMPARE(reading.rule.marginTop, QStringLiteral("12mm"));
    QCOMPARE(reading.rule.marginLeft, QString());
    QCOMPARE(reading.unreadableSheets,
             (QStringList{QStringLiteral("http://a/1.css"), QStringLiteral("http://b/2.css")}));
    QVERIFY(reading.pages.isEmpty());
    const PageRuleReading named = pageRuleReadingFromJson(
        QStringLiteral("{\"rule\":{},\"pages\":{\":first\":{\"marginTop\":\"60mm\"},"
                       "\"wide\":{\"size\":\"A4 landscape\"}}}"));
    QCOMPARE(named.pages.keys(), (QStringList{QStringLiteral(":first"), QStringLiteral("wide")}));
    QCOMPARE(named.pages.value(QStringLiteral(":first")).marginTop, QStringLiteral("60mm"));
    QCOMPARE(named.pages.value(QStringLiteral("wide")).size, QStringLiteral("A4 landscape"));
    const PageRuleReading nothing = pageRuleReadingFromJson(QStringLiteral("undefined"));
    QCOMPARE(nothing.rule.size, QString());
    QVERIFY(nothing.unreadableSheets.isEmpty());
    // The sheets' texts go into the script as data, whatever they hold.
    const QString script = readPageRuleScript(
        {{QStringLiteral("http://a/1.css"), QStringLiteral("@page { margin: 1mm } \"); x(\"")}});
    QVERIFY2(script.endsWith(
                 QStringLiteral("({\"http://a/1.css\":\"@page { margin: 1mm } \\\"); x(\\\"\"})")),
             qPrintable(script.right(60)));
}

void TestPrintRoute::eachKindOfPageOnItsArea() {
    constexpr double pointsPerMm = 72 / 25.4;
    PageRuleReading reading;
    reading.rule = rule({}, QStringLiteral("12mm"), QStringLiteral("12mm"), QStringLiteral("12mm"),
                        QStringLiteral("12mm"));
    // Sizes alone need no areas: the engine applies them itself.
    reading.pages.insert(QStringLiteral("wide"), rule(QStringLiteral("A4 landscape")));
    QVERIFY(!marginsDifferByPage(pageAreas(defaultPageLayout(), reading)));
    reading.pages.insert(QStringLiteral(":first"), rule({}, QStringLiteral("60mm")));
    reading.pages.insert(QStringLiteral("wide"),
                         rule(QStringLiteral("A4 landscape"), QStringLiteral("20mm"),
                              QStringLiteral("20mm"), QStringLiteral("20mm"),
                              QStringLiteral("20mm")));
    const QList<PageArea> areas = pageAreas(defaultPageLayout(), reading);
    QVERIFY(marginsDifferByPage(areas));
    QCOMPARE(areas.size(), 3);
    QCOMPARE(areas.first().selector, QString());
    // Every page's rule lies under the others: the first page keeps its 12 mm sides.
    QCOMPARE(areas[1].layout.margins(QPageLayout::Millimeter), QMarginsF(12, 60, 12, 12));
    const QPageLayout handed = areaLayout(areas.first());
    QVERIFY(qAbs(handed.fullRect(QPageLayout::Millimeter).width() - 186) < 0.1);
    QVERIFY(qAbs(handed.fullRect(QPageLayout::Millimeter).height() - 273) < 0.1);
    QCOMPARE(handed.margins(QPageLayout::Millimeter), QMarginsF());
    const QString script = addPageAreasScript(areas);
    QVERIFY2(script.contains(QStringLiteral("@page  { size: 186.000mm 273.000mm !important;")) &&
                 script.contains(QStringLiteral("@page :first { size: 186.000mm 225.000mm")) &&
                 script.contains(QStringLiteral("@page wide { size: 257.000mm 170.000mm")),
             qPrintable(script));

    const auto placed = [&](int index, bool startsAtFirst, QSizeF mm) {
        const PagesPerSheet::Sheet paper =
            paperForPage(areas, index, startsAtFirst, mm * pointsPerMm);
        QRectF place = paper.places.value(0);
        return QPair<QSizeF, QRectF>(paper.size / pointsPerMm, QRectF(place.topLeft() / pointsPerMm,
                                                                      place.size() / pointsPerMm));
    };
    const auto near = [](QPair<QSizeF, QRectF> got, QSizeF paper, QPointF at) {
        return qAbs(got.first.width() - paper.width()) < 0.1 &&
               qAbs(got.first.height() - paper.height()) < 0.1 &&
               qAbs(got.second.left() - at.x()) < 0.1 && qAbs(got.second.top() - at.y()) < 0.1;
    };
    const QSizeF a4(210, 297);
    QVERIFY(near(placed(0, true, {186, 225}), a4, {12, 60}));
    QVERIFY(near(placed(1, true, {186, 273}), a4, {12, 12}));
    QVERIFY(near(placed(2, true, {257, 170}), a4.transposed(), {20, 20}));
    // A range that leaves out the first page has none of its area.
    QVERIFY(near(placed(0, false, {186, 273}), a4, {12, 12}));
    // A page on an area nobody asked for keeps every page's margins around it.
    QVERIFY(near(placed(3, true, {100, 100}), QSizeF(124, 124), {12, 12}));
}

void TestPrintRoute::pagesWithinTheDocument_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("kept"); // "-": none
    QTest::addColumn<int>("keptCount");
    QTest::newRow("every page") << "" << 10 << "1-10" << 10;
    QTest::newRow("inside") << "2-3" << 10 << "2-3" << 2;
    QTest::newRow("the last") << "10" << 10 << "10" << 1;
    QTest::newRow("running past the end") << "9-12" << 10 << "9-10" << 2;
    QTest::newRow("several, one outside") << "1,3,12" << 10 << "1,3" << 2;
    QTest::newRow("all outside") << "11-12" << 10 << "-" << 0;
    QTest::newRow("an empty document") << "" << 0 << "-" << 0;
}

void TestPrintRoute::pagesWithinTheDocument() {
    QFETCH(QString, asked);
    QFETCH(int, pageCount);
    QFETCH(QString, kept);
    QFETCH(int, keptCount);
    const QPageRanges ranges = QPageRanges::fromString(asked);
    QCOMPARE(ranges.isEmpty(), asked.isEmpty());
    const std::optional<QPageRanges> within = pagesWithin(ranges, pageCount);
    QCOMPARE(within ? within->toString() : QStringLiteral("-"), kept);
    QCOMPARE(within ? pageCountOf(*within) : 0, keptCount);
    const QString message = pagesOutsideMessage(ranges, pageCount);
    QVERIFY(message.contains(QStringLiteral("共 %1 页").arg(pageCount)));
}

void TestPrintRoute::cupsOptionsSayWhatWasChosen() {
    PrintSettings settings;
    settings.copies = 3;
    settings.collate = false;
    settings.duplex = PrintSettings::Duplex::LongEdge;
    settings.color = false;
    const QPageLayout a3Landscape(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF());
    const auto options = cupsJobOptions(settings, a3Landscape);
    const auto value = [&](const QByteArray& name) {
        for (const auto& [option, v] : options)
            if (option == name)
                return v;
        return QByteArray("(none)");
    };
    QCOMPARE(value("copies"), QByteArray("3"));
    QCOMPARE(value("multiple-document-handling"),
             QByteArray("separate-documents-uncollated-copies"));
    QCOMPARE(value("sides"), QByteArray("two-sided-long-edge"));
    QCOMPARE(value("print-color-mode"), QByteArray("monochrome"));
    // The sheet as it lies in the printer: portrait A3, whatever the paper's orientation.
    QCOMPARE(value("media"), QByteArray("A3"));
    // The PDF holds only the pages chosen, already turned: CUPS must neither select nor turn
    // again.
    QCOMPARE(value("page-ranges"), QByteArray("(none)"));
    QCOMPARE(value("orientation-requested"), QByteArray("(none)"));
    QCOMPARE(value("landscape"), QByteArray("(none)"));

    PrintSettings plain;
    const QPageLayout eightK(
        QPageSize(QSizeF(270, 390), QPageSize::Millimeter, {}, QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF());
    const auto defaults = cupsJobOptions(plain, eightK);
    QVERIFY(defaults.contains({"copies", "1"}));
    QVERIFY(defaults.contains({"sides", "one-sided"}));
    QVERIFY(defaults.contains({"print-color-mode", "color"}));
    QVERIFY(
        defaults.contains({"multiple-document-handling", "separate-documents-collated-copies"}));
    QVERIFY(defaults.contains({"media", "Custom.270x390mm"}));
    for (const auto& [option, v] : defaults)
        QVERIFY2(option != "orientation-requested", v.constData());
}

void TestPrintRoute::aFailedSaveSaysWhyInChinese_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("why");
    QTest::newRow("the folder is missing") << "missing folder"
                                           << "文件夹不存在";
    QTest::newRow("a file where the folder should be") << "file for folder"
                                                       << "路径中有一项不是文件夹";
    QTest::newRow("the disk is full") << "full disk"
                                      << "磁盘空间不足";
}

// The box says why in Chinese; the system's own words are only its details.
void TestPrintRoute::aFailedSaveSaysWhyInChinese() {
    QFETCH(QString, how);
    QFETCH(QString, why);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("missing/试卷.pdf"));
    QByteArray pdf = "%PDF-1.4";
    if (how == QLatin1String("file for folder")) {
        QFile file(dir.filePath(QStringLiteral("missing")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (how == QLatin1String("full disk")) {
        // A small file system of this test's own, in a mount namespace of its own.
        path = dir.filePath(QStringLiteral("试卷.pdf"));
        pdf = QByteArray(256 * 1024, 'x');
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tiku-full", QFile::encodeName(dir.path()).constData(), "tmpfs", 0,
                    "size=64k") != 0)
            QSKIP("no private mount namespace here (needs CAP_SYS_ADMIN)");
    }
    const auto unmount = qScopeGuard([&] {
        if (how == QLatin1String("full disk"))
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    });
    QString details;
    const QString error = savePdfFile(path, pdf, &details);
    QCOMPARE(error, QStringLiteral("无法保存 PDF 文件“%1”：%2").arg(path, why));
    QVERIFY(!details.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestPrintRoute::aPdfFileIsWrittenWholeOrNotAtAll() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("试卷.pdf"));
    QCOMPARE(savePdfFile(path, "%PDF-1.4 first"), QString());
    QCOMPARE(savePdfFile(path, "%PDF-1.4 second"), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 second"));
    // A folder that is not there: a clear message, and nothing left behind.
    const QString nowhere = dir.filePath(QStringLiteral("missing/试卷.pdf"));
    const QString error = savePdfFile(nowhere, "%PDF-1.4");
    QVERIFY2(error.contains(QStringLiteral("无法保存 PDF 文件")), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
    QVERIFY(!savePdfFile({}, "%PDF").isEmpty());
}

QTEST_GUILESS_MAIN(TestPrintRoute)
#include "tst_print_route.moc"
