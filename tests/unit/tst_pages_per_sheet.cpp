// SPDX-License-Identifier: MIT
// Several pages to a sheet: the paper each page is made on, where it goes on its sheet, the PDF
// of the sheets (its pages placed as vectors), and what a printer's job asks of CUPS.
#include "printing/route/CupsJob.h"
#include "printing/route/DefaultPageLayout.h"
#include "printing/route/PagesPerSheet.h"
#include "printing/route/PdfSheets.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QTest>

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;

// A PDF of `pages` pages of `layout`, each saying "Page N" near its top-left corner.
QByteArray paperOf(const QPageLayout& layout, int pages) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        writer.setPageLayout(layout);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            painter.drawText(QPointF(20, 40), QStringLiteral("Page %1").arg(page));
        }
    }
    return bytes.data();
}

QPageLayout layoutOf(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation) {
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(10, 12, 10, 12),
                       QPageLayout::Millimeter);
}

// A PDF read with QtPdf, from bytes it keeps.
class LoadedPdf {
public:
    explicit LoadedPdf(const QByteArray& pdf) {
        m_bytes.setData(pdf);
        m_bytes.open(QIODevice::ReadOnly);
        m_document.load(&m_bytes);
    }
    QPdfDocument* operator->() { return &m_document; }
    QPdfDocument& operator*() { return m_document; }

private:
    QBuffer m_bytes;
    QPdfDocument m_document{nullptr};
};

// Where `words` are on `page`, in points from its top-left corner; null when they are not there.
QRectF placeOfWords(QPdfDocument& document, int page, const QString& words) {
    const int at = int(document.getAllText(page).text().indexOf(words));
    if (at < 0)
        return {};
    return document.getSelectionAtIndex(page, at, int(words.size())).boundingRectangle();
}

bool near(const QRectF& a, const QRectF& b, qreal points = 0.5) {
    return qAbs(a.left() - b.left()) < points && qAbs(a.top() - b.top()) < points &&
           qAbs(a.width() - b.width()) < points && qAbs(a.height() - b.height()) < points;
}

QString text(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

} // namespace

class TestPagesPerSheet : public QObject {
    Q_OBJECT
private slots:
    void eachPageIsMadeOnItsShareOfTheSheet_data();
    void eachPageIsMadeOnItsShareOfTheSheet();
    void pagesGoLeftToRightThenTopToBottom_data();
    void pagesGoLeftToRightThenTopToBottom();
    void thePdfOfTheSheetsKeepsThePagesText();
    void eachPageGoesOnItsOwnPaperUnscaled();
    void aPdfThatCannotBeReadIsSaid();
    void aPrinterIsAskedToPlaceThePages();
};

void TestPagesPerSheet::eachPageIsMadeOnItsShareOfTheSheet_data() {
    QTest::addColumn<QPageLayout>("sheet");
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<QSizeF>("pageMm"); // as laid out, width by height
    const auto portrait = QPageLayout::Portrait;
    const auto landscape = QPageLayout::Landscape;
    QTest::newRow("one: the sheet itself")
        << layoutOf(QPageSize::A4, portrait) << 1 << QSizeF(210, 297);
    QTest::newRow("two on A3: A4") << layoutOf(QPageSize::A3, portrait) << 2 << QSizeF(210, 297);
    QTest::newRow("two lying on A3: A4 lying")
        << layoutOf(QPageSize::A3, landscape) << 2 << QSizeF(297, 210);
    QTest::newRow("four on A3: A5") << layoutOf(QPageSize::A3, portrait) << 4 << QSizeF(148.5, 210);
    QTest::newRow("four on A4: A6") << layoutOf(QPageSize::A4, portrait) << 4 << QSizeF(105, 148.5);
    QTest::newRow("two on Letter")
        << layoutOf(QPageSize::Letter, portrait) << 2 << QSizeF(139.7, 215.9);
    QTest::newRow("three, not offered: one")
        << layoutOf(QPageSize::A4, portrait) << 3 << QSizeF(210, 297);
}

void TestPagesPerSheet::eachPageIsMadeOnItsShareOfTheSheet() {
    QFETCH(QPageLayout, sheet);
    QFETCH(int, perSheet);
    QFETCH(QSizeF, pageMm);
    const QPageLayout page = PagesPerSheet::pageLayout(sheet, perSheet);
    QVERIFY(page.isValid());
    const QSizeF size = page.fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(qAbs(size.width() - pageMm.width()) < 0.6 &&
                 qAbs(size.height() - pageMm.height()) < 0.6,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    QCOMPARE(page.orientation(), sheet.orientation());
    QCOMPARE(page.margins(QPageLayout::Millimeter), sheet.margins(QPageLayout::Millimeter));
}

void TestPagesPerSheet::pagesGoLeftToRightThenTopToBottom_data() {
    QTest::addColumn<QPageSize>("paper");
    QTest::addColumn<int>("perSheet");
    QTest::addColumn<QList<QSizeF>>("pages"); // points
    QTest::addColumn<QSizeF>("sheet");        // points
    QTest::addColumn<QList<QRectF>>("places");
    const QSizeF a3(841.89, 1190.55);
    const QSizeF a4(595.28, 841.89);
    const QSizeF a5 = a3 / 2; // 148.5 x 210 mm
    QTest::newRow("two upright A4 on A3: side by side on a lying sheet")
        << QPageSize(QPageSize::A3) << 2 << QList<QSizeF>{a4, a4} << a3.transposed()
        << QList<QRectF>{{QPointF(0, 0), a4}, {QPointF(a4.width(), 0), a4}};
    QTest::newRow("two lying A4 on A3: one above the other on an upright sheet")
        << QPageSize(QPageSize::A3) << 2 << QList<QSizeF>{a4.transposed(), a4.transposed()} << a3
        << QList<QRectF>{{QPointF(0, 0), a4.transposed()},
                         {QPointF(0, a4.width()), a4.transposed()}};
    QTest::newRow("four upright A5 on A3: an upright sheet, two rows")
        << QPageSize(QPageSize::A3) << 4 << QList<QSizeF>{a5, a5, a5} << a3
        << QList<QRectF>{
               {QPointF(0, 0), a5}, {QPointF(a5.width(), 0), a5}, {QPointF(0, a5.height()), a5}};
    QTest::newRow("a smaller page: as large as its share allows, in its middle")
        << QPageSize(QPageSize::A3) << 2 << QList<QSizeF>{QSizeF(400, 400)} << a3.transposed()
        << QList<QRectF>{
               {QPointF(0, (a3.width() - a4.width()) / 2), QSizeF(a4.width(), a4.width())}};
}

void TestPagesPerSheet::pagesGoLeftToRightThenTopToBottom() {
    QFETCH(QPageSize, paper);
    QFETCH(int, perSheet);
    QFETCH(QList<QSizeF>, pages);
    QFETCH(QSizeF, sheet);
    QFETCH(QList<QRectF>, places);
    const PagesPerSheet::Sheet made = PagesPerSheet::sheetFor(paper, perSheet, pages);
    QVERIFY2(near(QRectF(QPointF(), made.size), QRectF(QPointF(), sheet)),
             qPrintable(text(QRectF(QPointF(), made.size))));
    QCOMPARE(made.places.size(), places.size());
    for (qsizetype i = 0; i < places.size(); ++i)
        QVERIFY2(near(made.places[i], places[i]),
                 qPrintable(QStringLiteral("page %1 at %2, not %3")
                                .arg(i + 1)
                                .arg(text(made.places[i]), text(places[i]))));
    QCOMPARE(PagesPerSheet::sheetCount(5, 2), 3);
    QCOMPARE(PagesPerSheet::sheetCount(8, 4), 2);
    QCOMPARE(PagesPerSheet::sheetCount(0, 2), 0);
}

void TestPagesPerSheet::thePdfOfTheSheetsKeepsThePagesText() {
    const QPageLayout a4 =
        PagesPerSheet::pageLayout(layoutOf(QPageSize::A3, QPageLayout::Portrait), 2);
    const QByteArray paper = paperOf(a4, 5);
    QString error;
    const QByteArray sheets = placePagesOnSheets(paper, QPageSize(QPageSize::A3), 2, &error);
    QVERIFY2(!sheets.isEmpty(), qPrintable(error));
    LoadedPdf pages(paper);
    LoadedPdf document(sheets);
    QCOMPARE(document->status(), QPdfDocument::Status::Ready);
    QCOMPARE(document->pageCount(), 3);
    const QSizeF a3Lying = QSizeF(420, 297) * pointsPerMm;
    for (int sheet = 0; sheet < 3; ++sheet) {
        const QSizeF size = document->pagePointSize(sheet);
        QVERIFY2(near(QRectF(QPointF(), size), QRectF(QPointF(), a3Lying)),
                 qPrintable(text(QRectF(QPointF(), size))));
    }
    // Each page's words are still text, in its own half at its own size: page 1 on the left of
    // the first sheet, page 2 on its right, page 5 alone on the last (QtPdf 6.8 gives the
    // words' boxes in whole points).
    const qreal half = a3Lying.width() / 2;
    const QList<QPair<int, bool>> expected{
        {0, false}, {0, true}, {1, false}, {1, true}, {2, false}};
    for (int page = 1; page <= 5; ++page) {
        const auto [sheet, right] = expected[page - 1];
        const QString words = QStringLiteral("Page %1").arg(page);
        const QRectF own = placeOfWords(*pages, page - 1, words);
        const QRectF place = placeOfWords(*document, sheet, words);
        QVERIFY2(!own.isNull() && near(place, own.translated(right ? half : 0, 0), 1.5),
                 qPrintable(QStringLiteral("page %1 at %2 on sheet %3, on its page at %4")
                                .arg(page)
                                .arg(text(place))
                                .arg(sheet + 1)
                                .arg(text(own))));
    }
    QCOMPARE(document->getAllText(2).text().count(QStringLiteral("Page")), 1);
}

void TestPagesPerSheet::eachPageGoesOnItsOwnPaperUnscaled() {
    const QPageLayout area(QPageSize(QSizeF(186, 225), QPageSize::Millimeter),
                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    const QByteArray laidOut = paperOf(area, 3);
    const QSizeF a4 = QSizeF(210, 297) * pointsPerMm, a4Lying = a4.transposed();
    // The first page 60 mm down, the others on a lying sheet 12 mm in.
    const QPointF firstAt = QPointF(12, 60) * pointsPerMm, othersAt = QPointF(12, 12) * pointsPerMm;
    QList<int> asked;
    QString error;
    const QByteArray pdf = placePagesOnPapers(
        laidOut,
        [&](int index, QSizeF size) {
            asked << index;
            return PagesPerSheet::Sheet{index == 0 ? a4 : a4Lying,
                                        {QRectF(index == 0 ? firstAt : othersAt, size)}};
        },
        &error);
    QVERIFY2(!pdf.isEmpty(), qPrintable(error));
    QCOMPARE(asked, (QList<int>{0, 1, 2}));
    LoadedPdf pages(laidOut);
    LoadedPdf document(pdf);
    QCOMPARE(document->pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QSizeF paper = page == 0 ? a4 : a4Lying;
        const QSizeF size = document->pagePointSize(page);
        QVERIFY2(near(QRectF(QPointF(), size), QRectF(QPointF(), paper)),
                 qPrintable(text(QRectF(QPointF(), size))));
        const QString words = QStringLiteral("Page %1").arg(page + 1);
        const QRectF own = placeOfWords(*pages, page, words);
        const QRectF place = placeOfWords(*document, page, words);
        const QPointF at = page == 0 ? firstAt : othersAt;
        QVERIFY2(!own.isNull() && near(place, own.translated(at), 1.5),
                 qPrintable(QStringLiteral("page %1 at %2, on its area at %3")
                                .arg(page + 1)
                                .arg(text(place), text(own))));
    }
    QVERIFY(placePagesOnPapers(
                "not a PDF",
                [](int, QSizeF size) {
                    return PagesPerSheet::Sheet{size, {}};
                },
                &error)
                .isEmpty());
    QVERIFY2(error.startsWith(QStringLiteral("无法把页面排到纸张上：")), qPrintable(error));
}

void TestPagesPerSheet::aPdfThatCannotBeReadIsSaid() {
    QString error;
    QVERIFY(placePagesOnSheets("<html>not a PDF</html>", QPageSize(QPageSize::A3), 2, &error)
                .isEmpty());
    QVERIFY2(error.startsWith(QStringLiteral("无法把页面排到纸张上：")), qPrintable(error));
}

void TestPagesPerSheet::aPrinterIsAskedToPlaceThePages() {
    PrintSettings settings;
    settings.layout = layoutOf(QPageSize::A3, QPageLayout::Portrait);
    settings.pagesPerSheet = 2;
    // The PDF's pages are A4, each its share of the A3 sheet.
    const auto options = cupsJobOptions(
        settings, PagesPerSheet::pageLayout(settings.layout, settings.pagesPerSheet));
    QVERIFY(options.contains({"number-up", "2"}));
    QVERIFY(options.contains({"number-up-layout", "lrtb"}));
    QVERIFY(options.contains({"media", "A3"}));

    settings.pagesPerSheet = 1;
    for (const auto& [option, value] : cupsJobOptions(settings, settings.layout))
        QVERIFY2(option != "number-up" && option != "number-up-layout", value.constData());
}

QTEST_MAIN(TestPagesPerSheet)
#include "tst_pages_per_sheet.moc"
