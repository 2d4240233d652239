// SPDX-License-Identifier: MIT
#include "printing/dialog/PageRangeText.h"
#include "printing/dialog/PaperSizes.h"
#include "printing/dialog/PdfFileName.h"
#include "printing/dialog/PdfSavePath.h"
#include "printing/dialog/RememberedPrintChoices.h"
#include "printing/route/PrintMargins.h"
#include "tests/common/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// The print dialog's choices apart from the dialog: the pages typed, the PDF's proposed name,
// margins, and what is remembered between prints.
class TestPrintChoices : public QObject {
    Q_OBJECT
private slots:
    void pageRanges_data();
    void pageRanges();
    void pdfFileNames_data();
    void pdfFileNames();
    void aLongTitleIsCutAtAWholeCharacter();
    void marginsNeverGoInsideThePrinter();
    void choicesAreRememberedInAFileOfTheirOwn();
    void aDamagedFileReadsAsDefaults();
    void anUnwritableFileIsReportedNotThrown();
    void aFileThatCannotBeReadIsSetAsideAndWrittenAnew_data();
    void aFileThatCannotBeReadIsSetAsideAndWrittenAnew();
    void savingOverAFileAsksFirst();
    void aNameWithoutSuffixBecomesAPdf();

private:
    // Answers each modal dialog as it opens: `answer` gets it and says what to do.
    static QString askWhile(const QString& proposed, const std::function<void(QWidget*)>& answer);
};

using Ranges = QList<QPageRanges::Range>;

static bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

static bool makeEmptyFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

void TestPrintChoices::pageRanges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<Ranges>("pages");
    QTest::addColumn<QString>("error"); // a part of the message; empty: none

    QTest::newRow("one page") << "3" << 10 << Ranges{{3, 3}} << "";
    QTest::newRow("a range and a page") << "1-3,5" << 10 << Ranges{{1, 3}, {5, 5}} << "";
    QTest::newRow("spaces") << " 2 - 3 , 7 " << 10 << Ranges{{2, 3}, {7, 7}} << "";
    QTest::newRow("overlaps merge") << "1-2,2-3" << 10 << Ranges{{1, 3}} << "";
    QTest::newRow("adjacent merge") << "1-2,3-4" << 10 << Ranges{{1, 4}} << "";
    QTest::newRow("the last page") << "10" << 10 << Ranges{{10, 10}} << "";
    QTest::newRow("to the end") << "8-" << 10 << Ranges{{8, 10}} << "";
    QTest::newRow("from the start") << "-2" << 10 << Ranges{{1, 2}} << "";
    QTest::newRow("full-width input") << "１－３，５" << 10 << Ranges{{1, 3}, {5, 5}} << "";
    QTest::newRow("ideographic comma") << "1、4" << 10 << Ranges{{1, 1}, {4, 4}} << "";
    QTest::newRow("a trailing comma") << "2," << 10 << Ranges{{2, 2}} << "";
    QTest::newRow("reversed") << "3-1" << 10 << Ranges{} << "起始页 3 大于结束页 1";
    QTest::newRow("past the end") << "9-12" << 10 << Ranges{} << "“9-12”超出范围：文档共 10 页";
    QTest::newRow("one page past") << "11" << 10 << Ranges{} << "超出范围";
    QTest::newRow("page zero") << "0-2" << 10 << Ranges{} << "页码从 1 开始";
    QTest::newRow("empty") << "" << 10 << Ranges{} << "请输入要打印的页码";
    QTest::newRow("only commas") << ",," << 10 << Ranges{} << "请输入要打印的页码";
    QTest::newRow("letters") << "abc" << 10 << Ranges{} << "无法识别页码“abc”";
    QTest::newRow("a lone dash") << "-" << 10 << Ranges{} << "无法识别页码“-”";
    QTest::newRow("two dashes") << "1--3" << 10 << Ranges{} << "无法识别页码“1--3”";
    QTest::newRow("a range of ranges") << "1-2-3" << 10 << Ranges{} << "无法识别";
    QTest::newRow("a negative page") << "-1-2" << 10 << Ranges{} << "无法识别";
    QTest::newRow("a huge number") << "99999999999" << 10 << Ranges{} << "无法识别";
    QTest::newRow("a fraction") << "1.5" << 10 << Ranges{} << "无法识别";
    QTest::newRow("a good part then a bad one") << "1,x" << 10 << Ranges{} << "无法识别页码“x”";
}

void TestPrintChoices::pageRanges() {
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(Ranges, pages);
    QFETCH(QString, error);
    const PageRangeText read = PageRangeText::parse(text, pageCount);
    QVERIFY2(error.isEmpty() ? read.ok() : read.error.contains(error), qPrintable(read.error));
    QCOMPARE(read.pages.toRangeList(), pages);
}

void TestPrintChoices::pdfFileNames_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("a Chinese title") << "2024 期中考试 数学"
                                     << "2024 期中考试 数学.pdf";
    QTest::newRow("folder separators") << "高一/期末\\物理"
                                       << "高一_期末_物理.pdf";
    QTest::newRow("characters Windows refuses") << "a:b*c?d\"e<f>g|h"
                                                << "a_b_c_d_e_f_g_h.pdf";
    QTest::newRow("control characters and new lines") << "第一\n第二\t\x01三"
                                                      << "第一 第二 _三.pdf";
    QTest::newRow("leading dots, as a hidden file") << "..试卷"
                                                    << "试卷.pdf";
    QTest::newRow("trailing dots and spaces") << "试卷. . "
                                              << "试卷.pdf";
    QTest::newRow("already a PDF name") << "answers.PDF"
                                        << "answers.pdf";
    QTest::newRow("an empty title") << ""
                                    << "文档.pdf";
    QTest::newRow("only refused characters") << "///"
                                             << "文档.pdf";
    QTest::newRow("the parent folder") << ".."
                                       << "文档.pdf";
}

void TestPrintChoices::pdfFileNames() {
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(pdfFileNameFor(title), name);
}

void TestPrintChoices::aLongTitleIsCutAtAWholeCharacter() {
    // 66 three-byte characters fill 198 bytes: the four-byte one after them (outside the BMP,
    // two UTF-16 units) does not fit and goes whole, not half.
    const QString title =
        QString(66, QChar(0x8BD5)) + QString::fromUcs4(U"\U00020000") + QString(300, QChar(0x8BD5));
    QCOMPARE(pdfFileNameFor(title), QString(66, QChar(0x8BD5)) + QStringLiteral(".pdf"));
    const QString fits = QString(65, QChar(0x8BD5)) + QString::fromUcs4(U"\U00020000");
    QCOMPARE(pdfFileNameFor(fits + QStringLiteral("尾巴")), fits + QStringLiteral(".pdf"));
}

void TestPrintChoices::marginsNeverGoInsideThePrinter() {
    const QMarginsF printer(3, 5, 3, 12);
    using PrintMargins::marginsFor;
    QCOMPARE(marginsFor(MarginsChoice::Default, {}, {}), QMarginsF(10, 10, 10, 10));
    QCOMPARE(marginsFor(MarginsChoice::Default, printer, {}), QMarginsF(10, 10, 10, 12));
    QCOMPARE(marginsFor(MarginsChoice::Minimum, printer, {}), printer);
    QCOMPARE(marginsFor(MarginsChoice::None, printer, {}), QMarginsF());
    QCOMPARE(marginsFor(MarginsChoice::Custom, printer, QMarginsF(20, 1, 0, 30)),
             QMarginsF(20, 5, 3, 30));
    // Turned on its side, each edge takes the larger of the two that can come to it.
    QCOMPARE(PrintMargins::orientedMinimum(printer, QPageLayout::Landscape),
             QMarginsF(12, 3, 12, 3));
}

void TestPrintChoices::choicesAreRememberedInAFileOfTheirOwn() {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    const RememberedPrintChoicesFile file;
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(file.path(), home.filePath(QStringLiteral("config/tiku-shell/print.conf")));
    QVERIFY(!file.read().remembered);

    RememberedPrintChoices choices;
    choices.destination = PrintSettings::Destination::Printer;
    choices.printerName = QStringLiteral("教研室");
    choices.paper = PaperSizes::eightK();
    choices.orientation = QPageLayout::Landscape;
    choices.pagesPerSheet = 4;
    choices.margins = MarginsChoice::Custom;
    choices.customMargins = QMarginsF(12.5, 8, 12.5, 20);
    choices.backgroundGraphics = false;
    choices.color = false;
    choices.collate = false;
    choices.duplex = PrintSettings::Duplex::ShortEdge;
    choices.pdfFolder = home.filePath(QStringLiteral("试卷"));
    QVERIFY(file.write(choices));
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("config/tiku-shell/tiku-shell.conf"))));

    const RememberedPrintChoices read = file.read();
    QVERIFY(read.remembered);
    QCOMPARE(read.destination, choices.destination);
    QCOMPARE(read.printerName, choices.printerName);
    QVERIFY(read.paper.isEquivalentTo(PaperSizes::eightK()));
    QCOMPARE(read.orientation, choices.orientation);
    QCOMPARE(read.pagesPerSheet, 4);
    QCOMPARE(read.margins, choices.margins);
    QCOMPARE(read.customMargins, choices.customMargins);
    QCOMPARE(read.backgroundGraphics, false);
    QCOMPARE(read.color, false);
    QCOMPARE(read.collate, false);
    QCOMPARE(read.duplex, choices.duplex);
    QCOMPARE(read.pdfFolder, choices.pdfFolder);
}

void TestPrintChoices::aDamagedFileReadsAsDefaults() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.conf"));
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("[print]\ndestination=printer\nprinter=room-1\norientation=sideways\n"
                  "pages_per_sheet=3\nmargins=wide\nmargin_left_mm=-4\nmargin_top_mm=lots\ncolor="
                  "yes\nduplex=3\n"
                  "paper_width_mm=0\npaper_height_mm=297\n\x01\x02garbage\n");
    damaged.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("无法读取，已另存为")));
    const RememberedPrintChoices read = RememberedPrintChoicesFile(path).read();
    const RememberedPrintChoices defaults;
    QVERIFY(read.remembered);
    QCOMPARE(read.printerName, QStringLiteral("room-1"));
    QCOMPARE(read.orientation, defaults.orientation);
    QCOMPARE(read.pagesPerSheet, 1);
    QCOMPARE(read.margins, defaults.margins);
    QCOMPARE(read.customMargins, defaults.customMargins);
    QCOMPARE(read.color, defaults.color);
    QCOMPARE(read.duplex, defaults.duplex);
    QVERIFY(!read.paper.isValid());
}

void TestPrintChoices::aFileThatCannotBeReadIsSetAsideAndWrittenAnew_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("earlierCopy"); // a print.conf.bak is there already
    QTest::newRow("a group never closed") << QByteArray("[print\ndestination=pdf\n") << false;
    QTest::newRow("binary") << QByteArray("[print]\ndestination=pdf\n\xff\xfe\x00zz", 26) << false;
    QTest::newRow("beside an earlier copy") << QByteArray("[print\nprinter=x\n") << true;
}

void TestPrintChoices::aFileThatCannotBeReadIsSetAsideAndWrittenAnew() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, earlierCopy);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.conf"));
    QVERIFY(writeFile(path, bytes));
    if (earlierCopy)
        QVERIFY(writeFile(path + QStringLiteral(".bak"), "[print]\ndestination=pdf\n"));
    const QString kept = path + (earlierCopy ? QStringLiteral(".bak.1") : QStringLiteral(".bak"));
    const RememberedPrintChoicesFile file(path);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("无法读取，已另存为")));
    (void)file.read();
    QVERIFY(!QFileInfo::exists(path));
    // The file as it was, beside; the choices remembered again from the next print on.
    QFile copy(kept);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
    RememberedPrintChoices choices;
    choices.printerName = QStringLiteral("教研室");
    QVERIFY(file.write(choices));
    const RememberedPrintChoices read = file.read();
    QVERIFY(read.remembered);
    QCOMPARE(read.printerName, choices.printerName);
}

void TestPrintChoices::anUnwritableFileIsReportedNotThrown() {
    QTemporaryDir dir;
    // The settings folder is a file: nothing can be written under it.
    const QString blocked = dir.filePath(QStringLiteral("tiku-shell"));
    QVERIFY(makeEmptyFile(blocked));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("打印设置无法保存")));
    QVERIFY(!RememberedPrintChoicesFile(blocked + QStringLiteral("/print.conf")).write({}));
}

QString TestPrintChoices::askWhile(const QString& proposed,
                                   const std::function<void(QWidget*)>& answer) {
    const ModalAnswers answers([&](QWidget* open) {
        answer(open);
        return true;
    });
    return askPdfSavePath(nullptr, proposed);
}

void TestPrintChoices::savingOverAFileAsksFirst() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("试卷.pdf"));
    QVERIFY(makeEmptyFile(existing));

    QStringList questions;
    int boxes = 0;
    const QString chosen = askWhile(existing, [&](QWidget* open) {
        if (auto* files = qobject_cast<QDialog*>(open); files && !qobject_cast<QMessageBox*>(open))
            return files->accept();
        auto* box = qobject_cast<QMessageBox*>(open);
        QVERIFY(box);
        questions << box->windowTitle() + QLatin1Char('|') + box->text();
        // First keep the file, and get the file dialog back; then replace it.
        const QString wanted = ++boxes == 1 ? QStringLiteral("取消") : QStringLiteral("替换");
        for (QAbstractButton* button : box->buttons())
            if (button->text() == wanted)
                return button->click();
        QFAIL(qPrintable(QStringLiteral("no button ") + wanted));
    });
    QCOMPARE(chosen, existing);
    const QString question = QStringLiteral("保存为 PDF|“试卷.pdf”已存在。\n要替换它吗？");
    QCOMPARE(questions, QStringList({question, question}));
}

void TestPrintChoices::aNameWithoutSuffixBecomesAPdf() {
    QTemporaryDir dir;
    bool boxShown = false;
    const QString chosen = askWhile(dir.filePath(QStringLiteral("试卷.pdf")), [&](QWidget* open) {
        auto* files = qobject_cast<QFileDialog*>(open);
        if (!files) {
            boxShown = true;
            open->close();
            return;
        }
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("答案"));
        static_cast<QDialog*>(files)->accept();
    });
    QCOMPARE(chosen, dir.filePath(QStringLiteral("答案.pdf")));
    QVERIFY(!boxShown);
}

QTEST_MAIN(TestPrintChoices)
#include "tst_print_choices.moc"
