// SPDX-License-Identifier: MIT
#include "PdfMakerFixture.h"
#include "printing/dialog/PrintDialog.h"
#include "printing/dialog/PrintPreviewDialog.h"
#include "printing/dialog/PrinterList.h"
#include "printing/dialog/SystemPrinterLookup.h"
#include "tests/common/ModalAnswers.h"
#include "tests/common/PrivateCupsd.h"
#include "tests/common/SilentPrintServer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// The print dialog on the system's printers: those of a CUPS scheduler of the test's own, which
// Qt finds through CUPS_SERVER, as it finds a school's print server.
class TestPrintDialogPrinters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theSystemsPrintersAreOffered();
    void theFirstDestinationIsTheDefaultPrinter();
    void aRemovedPrinterFallsBackToTheDefault();
    void escapeReturnsNothing();
    void printersArrivingLaterFillIn_data();
    void printersArrivingLaterFillIn();
    void aSilentPrintServerLeavesSavingAsPdf();

private:
    bool lpadmin(const QStringList& arguments);
    // Runs askPrintSettings and, once its pages and printers are shown, does `act` on the open
    // dialog.
    std::optional<PrintSettings> ask(const std::function<void(PrintPreviewDialog&)>& act);

    std::unique_ptr<PrivateCupsd> m_cupsd;
    std::unique_ptr<QTemporaryDir> m_home;
    PdfMakerFixture m_pdf;
};

void TestPrintDialogPrinters::initTestCase() {
    // Nothing of the machine's or the user's printer choices reaches the client library.
    for (const char* name : {"PRINTER", "LPDEST", "CUPS_USER"})
        qunsetenv(name);
    m_cupsd = std::make_unique<PrivateCupsd>();
    if (!m_cupsd->isRunning())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + m_cupsd->whyNot()));
    for (const QString& queue : {QStringLiteral("room-101"), QStringLiteral("office")})
        if (!m_cupsd->addPdfFileQueue(queue))
            QSKIP(qPrintable(m_cupsd->whyNot()));
}

void TestPrintDialogPrinters::init() {
    // The user's settings, lpoptions among them, in a home of the test's own.
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", m_home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toLocal8Bit());
    QVERIFY(lpadmin({QStringLiteral("-d"), QStringLiteral("office")}));
}

void TestPrintDialogPrinters::cleanup() {
    qunsetenv("XDG_CONFIG_HOME");
    m_home.reset();
}

bool TestPrintDialogPrinters::lpadmin(const QStringList& arguments) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("lpadmin"), arguments);
    const bool ok = run.waitForFinished(20000) && run.exitCode() == 0;
    if (!ok)
        qWarning().noquote() << "lpadmin" << arguments << run.readAll();
    return ok;
}

std::optional<PrintSettings>
TestPrintDialogPrinters::ask(const std::function<void(PrintPreviewDialog&)>& act) {
    bool acted = false;
    const ModalAnswers answers([&](QWidget* open) {
        // The printers come from a lookup of their own, alongside the pages.
        auto* dialog = qobject_cast<PrintPreviewDialog*>(open);
        if (!dialog || dialog->pageCount() < 0 || !dialog->printersKnown())
            return false;
        acted = true;
        act(*dialog);
        return true;
    });
    std::optional<PrintSettings> chosen =
        askPrintSettings(m_pdf.maker(), QStringLiteral("期末试卷"), nullptr);
    [&] { QVERIFY(acted); }();
    return chosen;
}

static QString destinationOf(PrintPreviewDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("destination"))->currentText();
}

static void pressKey(PrintPreviewDialog& dialog, Qt::Key key) {
    QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
}

void TestPrintDialogPrinters::theSystemsPrintersAreOffered() {
    const QList<PrinterChoice> printers = systemPrinters();
    QStringList names;
    for (const PrinterChoice& printer : printers)
        names << printer.name;
    names.sort();
    QCOMPARE(names, QStringList({QStringLiteral("office"), QStringLiteral("room-101")}));
    for (const PrinterChoice& printer : printers) {
        QCOMPARE(printer.isDefault, printer.name == QStringLiteral("office"));
        QVERIFY(printer.duplex);
        QCOMPARE(printer.papers.size(), 3); // A4, A3 and A5, as the queue offers them
        QVERIFY(printer.defaultPaper.isEquivalentTo(QPageSize(QPageSize::A4)));
        // The queue's printer prints to the very edge.
        QCOMPARE(printer.minimumMargins(QPageSize(QPageSize::A3)), QMarginsF());
    }
}

void TestPrintDialogPrinters::theFirstDestinationIsTheDefaultPrinter() {
    QString shown;
    const std::optional<PrintSettings> chosen = ask([&](PrintPreviewDialog& dialog) {
        shown = destinationOf(dialog);
        pressKey(dialog, Qt::Key_Return);
    });
    QVERIFY(chosen.has_value());
    QCOMPARE(chosen->destination, PrintSettings::Destination::Printer);
    QCOMPARE(chosen->printerName, QStringLiteral("office"));
    QVERIFY(shown.startsWith(QStringLiteral("office")));
    QCOMPARE(m_pdf.requests.last().printerName, QStringLiteral("office"));
}

void TestPrintDialogPrinters::aRemovedPrinterFallsBackToTheDefault() {
    QVERIFY(lpadmin({QStringLiteral("-p"), QStringLiteral("spare"), QStringLiteral("-E"),
                     QStringLiteral("-v"), QStringLiteral("file:///dev/null")}));
    const std::optional<PrintSettings> first = ask([](PrintPreviewDialog& dialog) {
        auto* destination = dialog.findChild<QComboBox*>(QStringLiteral("destination"));
        destination->setCurrentIndex(
            destination->findText(QStringLiteral("spare"), Qt::MatchStartsWith));
        QTRY_COMPARE(dialog.pageCount(), 4);
        pressKey(dialog, Qt::Key_Return);
    });
    QVERIFY(first.has_value());
    QCOMPARE(first->printerName, QStringLiteral("spare"));

    QVERIFY(lpadmin({QStringLiteral("-x"), QStringLiteral("spare")}));
    const std::optional<PrintSettings> second =
        ask([](PrintPreviewDialog& dialog) { pressKey(dialog, Qt::Key_Return); });
    QVERIFY(second.has_value());
    QCOMPARE(second->printerName, QStringLiteral("office"));
}

void TestPrintDialogPrinters::escapeReturnsNothing() {
    const std::optional<PrintSettings> chosen =
        ask([](PrintPreviewDialog& dialog) { pressKey(dialog, Qt::Key_Escape); });
    QVERIFY(!chosen.has_value());
}

void TestPrintDialogPrinters::printersArrivingLaterFillIn_data() {
    QTest::addColumn<bool>("userChoosesPdf");
    QTest::addColumn<QString>("shownAtLast");
    QTest::newRow("the remembered printer, as it arrives") << false << "lab";
    QTest::newRow("the user's own choice stays") << true << "保存为 PDF";
}

void TestPrintDialogPrinters::printersArrivingLaterFillIn() {
    QFETCH(bool, userChoosesPdf);
    QFETCH(QString, shownAtLast);
    const RememberedPrintChoicesFile choices(m_home->filePath(QStringLiteral("print.conf")));
    RememberedPrintChoices remembered;
    remembered.remembered = true;
    remembered.destination = PrintSettings::Destination::Printer;
    remembered.printerName = QStringLiteral("lab");
    QVERIFY(choices.write(remembered));
    // A lookup that hands its printers over when the test says, as a slow server does.
    PrinterSource::Found found;
    PrinterSource::Done done;
    PrintDialogServices services;
    services.choicesFile = choices;
    services.printers = PrinterSource([&](QObject*, PrinterSource::Found f, PrinterSource::Done d) {
        found = std::move(f);
        done = std::move(d);
    });
    const auto printer = [](const QString& name, bool isDefault) {
        PrinterChoice choice;
        choice.name = choice.description = name;
        choice.isDefault = isDefault;
        choice.papers = {QPageSize(QPageSize::A4)};
        choice.defaultPaper = QPageSize(QPageSize::A4);
        return choice;
    };
    PrintPreviewDialog dialog(m_pdf.maker(), QStringLiteral("期末试卷"), services);
    dialog.show();
    auto* destination = dialog.findChild<QComboBox*>(QStringLiteral("destination"));
    QCOMPARE(destination->count(), 1);
    QCOMPARE(destinationOf(dialog), QStringLiteral("保存为 PDF"));
    QVERIFY(found && done);

    found(printer(QStringLiteral("office"), true));
    // The default, while the remembered one is not there.
    QCOMPARE(destinationOf(dialog), QStringLiteral("office"));
    if (userChoosesPdf)
        destination->setCurrentIndex(destination->findText(QStringLiteral("保存为 PDF")));
    found(printer(QStringLiteral("lab"), false));
    done();
    QVERIFY(dialog.printersKnown());
    QCOMPARE(destinationOf(dialog), shownAtLast);
    QCOMPARE(destination->count(), 4); // and the separator
    // The preview is made again for the destination the dialog ends on.
    QTRY_COMPARE(m_pdf.requests.last().printerName,
                 userChoosesPdf ? QString() : QStringLiteral("lab"));
    QTRY_VERIFY(dialog.pageCount() == 4);
}

void TestPrintDialogPrinters::aSilentPrintServerLeavesSavingAsPdf() {
    std::optional<PrintSettings> chosen;
    {
        const SilentPrintServer server;
        QVERIFY(server.isListening());
        PrintDialogServices services;
        services.choicesFile =
            RememberedPrintChoicesFile(m_home->filePath(QStringLiteral("print.conf")));
        services.askPdfPath = [this](QWidget*, const QString&) {
            return m_home->filePath(QStringLiteral("试卷.pdf"));
        };
        PrintPreviewDialog dialog(m_pdf.maker(), QStringLiteral("期末试卷"), services);
        dialog.show();
        // The lookup is under way at the server, which says nothing; the dialog is not held.
        QTRY_VERIFY_WITH_TIMEOUT(server.connectionCount() > 0, 10000);
        QCOMPARE(destinationOf(dialog), QStringLiteral("保存为 PDF"));
        QTRY_VERIFY(dialog.pageCount() == 4);
        auto* said = dialog.findChild<QLabel*>(QStringLiteral("printServer"));
        QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 10000);
        QVERIFY2(said->text().startsWith(QStringLiteral("打印服务器没有响应（127.0.0.1:")),
                 qPrintable(said->text()));
        QVERIFY(!dialog.printersKnown());
        pressKey(dialog, Qt::Key_Return);
        QVERIFY(dialog.result() == QDialog::Accepted);
        chosen = dialog.chosen();
    }
    QVERIFY(chosen.has_value());
    QCOMPARE(chosen->destination, PrintSettings::Destination::PdfFile);
    QVERIFY(chosen->pdfPath.endsWith(QStringLiteral("试卷.pdf")));
    // The server gone, the lookup stuck on it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!SystemPrinterLookup::instance().isLookingUp(), 30000);
}

QTEST_MAIN(TestPrintDialogPrinters)
#include "tst_print_dialog_printers.moc"
