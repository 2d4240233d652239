// SPDX-License-Identifier: MIT
#include "PdfMakerFixture.h"
#include "printing/dialog/PaperSizes.h"
#include "printing/dialog/PdfPagesView.h"
#include "printing/dialog/PrintPreviewDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

PrinterChoice printerNamed(const QString& name, bool isDefault = false) {
    PrinterChoice printer;
    printer.name = name;
    printer.description = name + QStringLiteral(" (教学楼)");
    printer.isDefault = isDefault;
    printer.papers = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A3), PaperSizes::eightK()};
    printer.defaultPaper = QPageSize(QPageSize::A4);
    printer.duplex = true;
    printer.grayscale = true;
    printer.minimumMargins = [](const QPageSize&) { return QMarginsF(4, 5, 4, 5); };
    return printer;
}

// How many dark pixels the left (0) or right (1) half of `sheet` has.
int inkIn(const QImage& sheet, int half) {
    int dark = 0;
    const int width = sheet.width() / 2;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = half * width; x < (half + 1) * width; ++x)
            dark += qGray(sheet.pixel(x, y)) < 128;
    return dark;
}

// One run of the print dialog on made-up printers, with its remembered choices in a folder of
// the test's own and the PDF file question answered by the test.
struct DialogRun {
    QTemporaryDir dir;
    PdfMakerFixture pdf;
    QList<PrinterChoice> printers{printerNamed(QStringLiteral("room-101")),
                                  printerNamed(QStringLiteral("office"), true)};
    QString pdfAnswer; // what the file question answers; empty: the user cancels
    QStringList pdfQuestions;
    std::unique_ptr<PrintPreviewDialog> dialog;

    QString choicesPath() const {
        return dir.filePath(QStringLiteral("config/tiku-shell/print.conf"));
    }

    PrintPreviewDialog& open(const QString& title = QStringLiteral("期中考试 数学")) {
        PrintDialogServices services;
        services.printers = [this] { return printers; };
        services.choicesFile = RememberedPrintChoicesFile(choicesPath());
        services.askPdfPath = [this](QWidget*, const QString& proposed) {
            pdfQuestions << proposed;
            return pdfAnswer;
        };
        dialog = std::make_unique<PrintPreviewDialog>(pdf.maker(), title, services);
        dialog->show();
        return *dialog;
    }

    template <class W> W* find(const char* name) const {
        W* widget = dialog->findChild<W*>(QLatin1String(name));
        if (!widget)
            qFatal("the print dialog has no %s", name);
        return widget;
    }
    QString pageCountText() const { return find<QLabel>("pageCount")->text(); }
    QString problem() const {
        QLabel* label = find<QLabel>("problem");
        return label->isVisible() ? label->text() : QString();
    }
    QString destination() const { return find<QComboBox>("destination")->currentText(); }
    void choose(const char* combo, const QString& text) const {
        QComboBox* box = find<QComboBox>(combo);
        const int index = box->findText(text, Qt::MatchStartsWith);
        if (index < 0)
            qFatal("%s has no choice %s", combo, qPrintable(text));
        box->setCurrentIndex(index);
    }
    void typePages(const QString& range) const {
        choose("pages", QStringLiteral("自定义"));
        find<QLineEdit>("pageRange")->setText(range);
    }
    void pressKey(Qt::Key key) const {
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::keyClick(target, key);
    }
    bool waitForPages() const {
        return QTest::qWaitFor([this] { return dialog->pageCount() >= 0; }, 5000);
    }
    QList<QImage> sheets() const { return find<PdfPagesView>("preview")->sheets(); }
    // The texts under the preview's sheets.
    QStringList previewLabels() const {
        QStringList texts;
        for (const QLabel* label : find<PdfPagesView>("preview")->findChildren<QLabel*>())
            if (label->objectName() != QLatin1String("previewMessage"))
                texts << label->text();
        return texts;
    }
};

} // namespace

class TestPrintDialog : public QObject {
    Q_OBJECT
private slots:
    void showsThePagesOfThePdfAndTheirCount();
    void redrawsWhenTheLayoutChanges();
    void severalPagesToASheetShowTheSheets();
    void enterPrintsToTheChosenPrinter();
    void escapeCancels();
    void aRangeThatCannotBePrintedKeepsTheDialogOpen_data();
    void aRangeThatCannotBePrintedKeepsTheDialogOpen();
    void aRangeTypedBeforeThePagesArriveWaitsForThem();
    void anAnswerForAnEarlierLayoutIsIgnored();
    void anAnswerAfterTheDialogClosedIsDropped();
    void savingAsPdfAsksForTheFileInTheLastFolder();
    void remembersTheLastChoices();
    void firstDestination_data();
    void firstDestination();
    void aPdfThatCannotBeMadeIsSaid();
    void printerOptionsFollowTheDestination();
};

void TestPrintDialog::showsThePagesOfThePdfAndTheirCount() {
    DialogRun run;
    run.pdf.pagesFor = [](const PrintSettings&) { return 7; };
    run.open();
    QVERIFY(run.waitForPages());
    QCOMPARE(run.dialog->pageCount(), 7);
    QCOMPARE(run.pageCountText(), QStringLiteral("共 7 页"));
    const QList<QImage> sheets = run.sheets();
    QCOMPARE(sheets.size(), 7);
    // A4 upright: the sheet is as tall against its width as the paper.
    const double ratio = double(sheets[0].height()) / sheets[0].width();
    QVERIFY2(qAbs(ratio - 297.0 / 210.0) < 0.01, qPrintable(QString::number(ratio)));

    run.typePages(QStringLiteral("2-3, 6"));
    QCOMPARE(run.pageCountText(), QStringLiteral("共 7 页，打印其中 3 页"));
    QCOMPARE(run.sheets().size(), 3);
}

void TestPrintDialog::redrawsWhenTheLayoutChanges() {
    DialogRun run;
    // Bigger paper, fewer pages, as a page's text reflows.
    run.pdf.pagesFor = [](const PrintSettings& s) {
        return s.layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A3)) ? 2 : 5;
    };
    run.open();
    QVERIFY(run.waitForPages());
    QCOMPARE(run.pageCountText(), QStringLiteral("共 5 页"));

    run.choose("paper", QStringLiteral("A3"));
    QTRY_COMPARE(run.pageCountText(), QStringLiteral("共 2 页"));
    QVERIFY(run.pdf.requests.last().layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A3)));

    run.choose("orientation", QStringLiteral("横向"));
    QTRY_COMPARE(run.pdf.requests.last().layout.orientation(), QPageLayout::Landscape);
    QTRY_VERIFY(!run.sheets().isEmpty() && run.sheets()[0].width() > run.sheets()[0].height());

    const qsizetype before = run.pdf.requests.size();
    run.find<QCheckBox>("backgroundGraphics")->setChecked(false);
    QTRY_COMPARE(run.pdf.requests.size(), before + 1);
    QCOMPARE(run.pdf.requests.last().backgroundGraphics, false);

    run.choose("margins", QStringLiteral("无"));
    QTRY_COMPARE(run.pdf.requests.last().layout.margins(QPageLayout::Millimeter), QMarginsF());
    run.choose("margins", QStringLiteral("自定义"));
    run.find<QDoubleSpinBox>("marginLeft")->setValue(25);
    QTRY_COMPARE(run.pdf.requests.last().layout.margins(QPageLayout::Millimeter).left(), 25.0);
}

void TestPrintDialog::severalPagesToASheetShowTheSheets() {
    DialogRun run;
    run.printers.clear();
    run.pdf.pagesFor = [](const PrintSettings&) { return 7; };
    run.open();
    QVERIFY(run.waitForPages());
    QCOMPARE(run.find<QComboBox>("pagesPerSheet")->currentText(), QStringLiteral("1 页"));
    run.choose("paper", QStringLiteral("A3"));
    run.choose("pagesPerSheet", QStringLiteral("2 页"));
    QTRY_COMPARE(run.pageCountText(), QStringLiteral("共 4 张纸（7 页）"));
    // The pages are made for the sheet of two: each on its half of it.
    QCOMPARE(run.pdf.requests.last().pagesPerSheet, 2);
    QVERIFY(run.pdf.requests.last().layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A3)));

    // Four sheets lying on their side, two pages on each, one on the last.
    QList<QImage> sheets = run.sheets();
    QCOMPARE(sheets.size(), 4);
    const double ratio = double(sheets[0].height()) / sheets[0].width();
    QVERIFY2(qAbs(ratio - 297.0 / 420.0) < 0.01, qPrintable(QString::number(ratio)));
    QVERIFY(inkIn(sheets[0], 0) > 0 && inkIn(sheets[0], 1) > 0);
    QVERIFY(inkIn(sheets[3], 0) > 0 && inkIn(sheets[3], 1) == 0);

    run.typePages(QStringLiteral("2-4"));
    QCOMPARE(run.pageCountText(), QStringLiteral("共 7 页，打印其中 3 页（2 张纸）"));
    QCOMPARE(run.sheets().size(), 2);
    QVERIFY(run.previewLabels().contains(QStringLiteral("第 1 张纸：第 2、3 页")));
    QVERIFY(run.previewLabels().contains(QStringLiteral("第 2 张纸：第 4 页")));

    // Four to a sheet: an upright sheet; one again: the pages, as before.
    run.choose("pagesPerSheet", QStringLiteral("4 页"));
    QTRY_COMPARE(run.pageCountText(), QStringLiteral("共 7 页，打印其中 3 页（1 张纸）"));
    sheets = run.sheets();
    QCOMPARE(sheets.size(), 1);
    QVERIFY(sheets[0].height() > sheets[0].width());
    run.choose("pagesPerSheet", QStringLiteral("1 页"));
    QTRY_COMPARE(run.pageCountText(), QStringLiteral("共 7 页，打印其中 3 页"));
    QCOMPARE(run.sheets().size(), 3);
    QVERIFY(run.previewLabels().contains(QStringLiteral("第 2 页")));

    run.choose("pagesPerSheet", QStringLiteral("2 页"));
    QVERIFY(run.waitForPages());
    run.pdfAnswer = run.dir.filePath(QStringLiteral("试卷.pdf"));
    run.find<QPushButton>("print")->click();
    QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(run.dialog->chosen()->pagesPerSheet, 2);
    QVERIFY(run.dialog->chosen()->layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A3)));
}

void TestPrintDialog::enterPrintsToTheChosenPrinter() {
    DialogRun run;
    run.pdf.pagesFor = [](const PrintSettings&) { return 10; };
    run.open();
    QVERIFY(run.waitForPages());
    run.choose("destination", QStringLiteral("room-101"));
    QVERIFY(run.waitForPages());
    run.find<QSpinBox>("copies")->setValue(3);
    run.find<QCheckBox>("collate")->setChecked(false);
    run.choose("duplex", QStringLiteral("双面打印（长边翻转）"));
    run.choose("color", QStringLiteral("黑白"));
    run.choose("paper", QStringLiteral("8K"));
    QVERIFY(run.waitForPages());
    run.typePages(QStringLiteral("1-2，９"));
    run.find<QLineEdit>("pageRange")->setFocus();

    run.pressKey(Qt::Key_Return);
    QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
    QVERIFY(run.dialog->chosen().has_value());
    const PrintSettings& chosen = *run.dialog->chosen();
    QCOMPARE(chosen.destination, PrintSettings::Destination::Printer);
    QCOMPARE(chosen.printerName, QStringLiteral("room-101"));
    QCOMPARE(chosen.pages.toRangeList().size(), 2);
    QVERIFY(chosen.pages.contains(1) && chosen.pages.contains(2) && chosen.pages.contains(9));
    QVERIFY(!chosen.pages.contains(3));
    QCOMPARE(chosen.copies, 3);
    QCOMPARE(chosen.collate, false);
    QCOMPARE(chosen.duplex, PrintSettings::Duplex::LongEdge);
    QCOMPARE(chosen.color, false);
    QCOMPARE(chosen.layout.pageSize().size(QPageSize::Millimeter), QSizeF(270, 390));
    // The default margins, never inside what the printer can print.
    QCOMPARE(chosen.layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    QVERIFY(run.pdfQuestions.isEmpty());
}

void TestPrintDialog::escapeCancels() {
    DialogRun run;
    run.open();
    QVERIFY(run.waitForPages());
    run.pressKey(Qt::Key_Escape);
    QCOMPARE(run.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!run.dialog->chosen().has_value());
    QVERIFY(!QFileInfo::exists(run.choicesPath()));
}

void TestPrintDialog::aRangeThatCannotBePrintedKeepsTheDialogOpen_data() {
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("problem");
    QTest::newRow("past the end") << "3-5"
                                  << "超出范围：文档共 4 页";
    QTest::newRow("reversed") << "3-1"
                              << "起始页 3 大于结束页 1";
    QTest::newRow("empty") << ""
                           << "请输入要打印的页码";
    QTest::newRow("garbage") << "一到三"
                             << "无法识别页码";
}

void TestPrintDialog::aRangeThatCannotBePrintedKeepsTheDialogOpen() {
    QFETCH(QString, range);
    QFETCH(QString, problem);
    DialogRun run;
    run.open();
    QVERIFY(run.waitForPages());
    run.typePages(range);
    run.find<QPushButton>("print")->click();
    QVERIFY(run.dialog->isVisible());
    QCOMPARE(run.dialog->result(), int(QDialog::Rejected));
    QVERIFY2(run.problem().contains(problem), qPrintable(run.problem()));
    QCOMPARE(run.dialog->focusWidget(), run.find<QLineEdit>("pageRange"));

    run.find<QLineEdit>("pageRange")->setText(QStringLiteral("2-4"));
    QCOMPARE(run.problem(), QString());
    run.find<QPushButton>("print")->click();
    QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
}

void TestPrintDialog::aRangeTypedBeforeThePagesArriveWaitsForThem() {
    DialogRun run;
    run.pdf.answer = PdfMakerFixture::Answer::OnDemand;
    run.open();
    QCOMPARE(run.dialog->pageCount(), -1);
    run.typePages(QStringLiteral("4"));
    run.find<QPushButton>("print")->click();
    QCOMPARE(run.dialog->result(), int(QDialog::Rejected));
    QVERIFY(run.dialog->isVisible());

    // The pages are read off the window's thread: they come a moment after the PDF.
    run.pdf.answerNow();
    QTRY_COMPARE(run.dialog->result(), int(QDialog::Accepted));
    QVERIFY(run.dialog->chosen()->pages.contains(4));
}

void TestPrintDialog::anAnswerForAnEarlierLayoutIsIgnored() {
    DialogRun run;
    run.pdf.answer = PdfMakerFixture::Answer::OnDemand;
    run.pdf.pagesFor = [](const PrintSettings& s) {
        return s.layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A3)) ? 2 : 5;
    };
    run.open();
    run.choose("paper", QStringLiteral("A3"));
    QTRY_COMPARE(run.pdf.waiting.size(), 2);
    // The engine answers the A3 paper first, then the A4 one asked for before it.
    run.pdf.answerOne(1);
    QTRY_COMPARE(run.pageCountText(), QStringLiteral("共 2 页"));
    run.pdf.answerOne(0);
    QCOMPARE(run.pageCountText(), QStringLiteral("共 2 页"));
    QCOMPARE(run.sheets().size(), 2);
    QVERIFY(run.sheets()[0].height() < run.sheets()[0].width() * 1.5);
}

void TestPrintDialog::anAnswerAfterTheDialogClosedIsDropped() {
    DialogRun run;
    run.pdf.answer = PdfMakerFixture::Answer::OnDemand;
    run.open();
    run.pressKey(Qt::Key_Escape);
    run.dialog.reset();
    QCOMPARE(run.pdf.waiting.size(), 1);
    run.pdf.answerNow();
    QVERIFY(run.pdf.waiting.isEmpty());
}

void TestPrintDialog::savingAsPdfAsksForTheFileInTheLastFolder() {
    DialogRun run;
    run.printers.clear();
    run.open(QStringLiteral("高一/期末: 物理?"));
    QVERIFY(run.waitForPages());
    QCOMPARE(run.destination(), QStringLiteral("保存为 PDF"));
    QCOMPARE(run.find<QPushButton>("print")->text(), QStringLiteral("保存"));

    // Cancelling the file question leaves the dialog open.
    run.pressKey(Qt::Key_Return);
    QCOMPARE(run.pdfQuestions.size(), 1);
    QCOMPARE(QFileInfo(run.pdfQuestions[0]).fileName(), QStringLiteral("高一_期末_ 物理_.pdf"));
    QVERIFY(run.dialog->isVisible());

    const QString folder = run.dir.filePath(QStringLiteral("试卷"));
    QVERIFY(QDir().mkpath(folder));
    run.pdfAnswer = QDir(folder).filePath(QStringLiteral("物理.pdf"));
    run.pressKey(Qt::Key_Return);
    QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(run.dialog->chosen()->destination, PrintSettings::Destination::PdfFile);
    QCOMPARE(run.dialog->chosen()->pdfPath, run.pdfAnswer);

    run.open(QStringLiteral("第二份"));
    QVERIFY(run.waitForPages());
    run.pressKey(Qt::Key_Return);
    QCOMPARE(run.pdfQuestions.last(), QDir(folder).filePath(QStringLiteral("第二份.pdf")));
}

void TestPrintDialog::remembersTheLastChoices() {
    DialogRun run;
    run.open();
    QVERIFY(run.waitForPages());
    run.choose("destination", QStringLiteral("room-101"));
    run.choose("paper", QStringLiteral("A3"));
    run.choose("orientation", QStringLiteral("横向"));
    run.choose("pagesPerSheet", QStringLiteral("2 页"));
    run.choose("margins", QStringLiteral("自定义"));
    run.find<QDoubleSpinBox>("marginTop")->setValue(18);
    run.find<QCheckBox>("backgroundGraphics")->setChecked(false);
    run.choose("duplex", QStringLiteral("双面打印（短边翻转）"));
    run.find<QSpinBox>("copies")->setValue(5);
    QVERIFY(run.waitForPages());
    run.pressKey(Qt::Key_Return);
    QCOMPARE(run.dialog->result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo::exists(run.choicesPath()));

    run.pdf.requests.clear();
    run.open();
    QVERIFY(run.waitForPages());
    QCOMPARE(run.destination(), QStringLiteral("room-101 (教学楼)"));
    QVERIFY(run.find<QComboBox>("paper")->currentText().startsWith(QStringLiteral("A3")));
    QCOMPARE(run.find<QComboBox>("orientation")->currentText(), QStringLiteral("横向"));
    QCOMPARE(run.find<QComboBox>("pagesPerSheet")->currentText(), QStringLiteral("2 页"));
    QCOMPARE(run.find<QComboBox>("margins")->currentText(), QStringLiteral("自定义"));
    QCOMPARE(run.find<QDoubleSpinBox>("marginTop")->value(), 18.0);
    QVERIFY(!run.find<QCheckBox>("backgroundGraphics")->isChecked());
    QCOMPARE(run.find<QComboBox>("duplex")->currentText(), QStringLiteral("双面打印（短边翻转）"));
    // Copies and pages belong to one document.
    QCOMPARE(run.find<QSpinBox>("copies")->value(), 1);
    QCOMPARE(run.find<QComboBox>("pages")->currentText(), QStringLiteral("全部"));
    const PrintSettings first = run.pdf.requests.first();
    QCOMPARE(first.layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(first.pagesPerSheet, 2);
    QCOMPARE(first.backgroundGraphics, false);

    // The printer is gone: the system's default printer, the rest still remembered.
    run.printers.removeFirst();
    run.open();
    QCOMPARE(run.destination(), QStringLiteral("office (教学楼)"));
    QCOMPARE(run.find<QComboBox>("orientation")->currentText(), QStringLiteral("横向"));
}

void TestPrintDialog::firstDestination_data() {
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("defaultPrinter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the default printer") << QStringList{"a", "b", "c"} << "b"
                                         << "b (教学楼)";
    QTest::newRow("printers, none default") << QStringList{"a", "b"} << ""
                                            << "保存为 PDF";
    QTest::newRow("no printer") << QStringList{} << ""
                                << "保存为 PDF";
}

void TestPrintDialog::firstDestination() {
    QFETCH(QStringList, printers);
    QFETCH(QString, defaultPrinter);
    QFETCH(QString, expected);
    DialogRun run;
    run.printers.clear();
    for (const QString& name : printers)
        run.printers << printerNamed(name, name == defaultPrinter);
    run.open();
    QCOMPARE(run.destination(), expected);
    QCOMPARE(run.find<QComboBox>("destination")->count(),
             printers.size() + (printers.isEmpty() ? 1 : 2)); // and the separator
    QVERIFY(run.waitForPages());
    QCOMPARE(run.pdf.requests.last().destination, defaultPrinter.isEmpty()
                                                      ? PrintSettings::Destination::PdfFile
                                                      : PrintSettings::Destination::Printer);
}

void TestPrintDialog::aPdfThatCannotBeMadeIsSaid() {
    DialogRun run;
    run.pdf.answer = PdfMakerFixture::Answer::Fails;
    run.open();
    const QString message = run.find<PdfPagesView>("preview")->message();
    QVERIFY2(message.contains(QStringLiteral("无法生成打印预览：页面已关闭")), qPrintable(message));
    QCOMPARE(run.dialog->pageCount(), -1);
    // Without a page count, pages by number cannot be checked.
    run.typePages(QStringLiteral("1"));
    run.find<QPushButton>("print")->click();
    QCOMPARE(run.dialog->result(), int(QDialog::Rejected));
    QVERIFY(run.problem().contains(QStringLiteral("页数未知")));

    run.pdf.answer = PdfMakerFixture::Answer::NotAPdf;
    run.open();
    QTRY_COMPARE(run.find<PdfPagesView>("preview")->message(),
                 QStringLiteral("无法显示打印预览：生成的 PDF 无法读取"));
    QCOMPARE(run.dialog->pageCount(), -1);
}

void TestPrintDialog::printerOptionsFollowTheDestination() {
    DialogRun run;
    run.printers[1].duplex = false;
    run.printers[1].grayscale = false;
    run.printers[1].papers = {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)};
    run.open();
    QVERIFY(run.waitForPages());
    QCOMPARE(run.destination(), QStringLiteral("office (教学楼)"));
    QVERIFY(!run.find<QComboBox>("duplex")->isVisible());
    QVERIFY(!run.find<QComboBox>("color")->isVisible());
    QCOMPARE(run.find<QComboBox>("paper")->count(), 2);

    run.choose("destination", QStringLiteral("room-101"));
    QVERIFY(run.find<QComboBox>("duplex")->isVisible());
    QVERIFY(run.find<QComboBox>("color")->isVisible());
    QVERIFY(run.find<QSpinBox>("copies")->isVisible());
    QCOMPARE(run.find<QComboBox>("paper")->count(), 3);
    QVERIFY(run.find<QComboBox>("paper")->currentText().startsWith(QStringLiteral("A4")));
    // Custom margins stop at the edge the printer can print, turned with the paper.
    run.choose("margins", QStringLiteral("自定义"));
    run.find<QDoubleSpinBox>("marginLeft")->setValue(0);
    QCOMPARE(run.find<QDoubleSpinBox>("marginLeft")->value(), 4.0);
    run.choose("orientation", QStringLiteral("横向"));
    QCOMPARE(run.find<QDoubleSpinBox>("marginLeft")->value(), 5.0);
    QTRY_COMPARE(run.pdf.requests.last().layout.margins(QPageLayout::Millimeter).left(), 5.0);

    // The PDF offers the papers of Chinese exam papers, and no copies.
    run.choose("destination", QStringLiteral("保存为 PDF"));
    QVERIFY(!run.find<QSpinBox>("copies")->isVisible());
    QStringList papers;
    for (int i = 0; i < run.find<QComboBox>("paper")->count(); ++i)
        papers << run.find<QComboBox>("paper")->itemText(i);
    for (const char* paper : {"A4", "A3", "B4", "8K（270 × 390 毫米）"})
        QVERIFY2(papers.filter(QString::fromUtf8(paper)).size() == 1, qPrintable(papers.join(',')));
}

QTEST_MAIN(TestPrintDialog)
#include "tst_print_dialog.moc"
