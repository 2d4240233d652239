// SPDX-License-Identifier: MIT
// The print dialog on the real engine: its preview drawn from the PDF the engine makes of an exam
// paper, and what the user chooses there printed.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/PagePrinter.h"
#include "printing/dialog/PdfFileName.h"
#include "printing/dialog/PdfPagesView.h"
#include "printing/dialog/PrintPreviewDialog.h"
#include "tests/common/ModalAnswers.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QTimer>
#include <functional>

class TestE2ePrintDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void thePreviewIsThePaperAndTheChosenPagesPrint();
    void aPaperOfItsOwnShowsAsItWillPrint();
    void theWindowClosesWhileTheDialogIsUp();

private:
    // Runs a print of the main tab, its modal windows answered by `answer` (see ModalAnswers).
    bool printAnswering(ShellFixture& shell, const std::function<bool(QWidget*)>& answer);

    ShellSite site;
    QTemporaryDir output;
};

void TestE2ePrintDialog::initTestCase() {
    // No printer at all: CUPS is asked on a socket that is not there, whatever the machine has.
    qputenv("CUPS_SERVER", output.filePath(QStringLiteral("no-cupsd.sock")).toLocal8Bit());
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

bool TestE2ePrintDialog::printAnswering(ShellFixture& shell,
                                        const std::function<bool(QWidget*)>& answer) {
    const ModalAnswers answers(answer);
    return shell.mainBrowser()->printer()->print();
}

void TestE2ePrintDialog::thePreviewIsThePaperAndTheChosenPagesPrint() {
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=4")));
    WebBrowser* main = shell.mainBrowser();
    QSignalSpy printed(main->printer(), &PagePrinter::finished);

    QString countShown, destination;
    int sheets = -1;
    QString savedTo = output.filePath(QStringLiteral("期中"));
    const bool started = printAnswering(shell, [&](QWidget* open) {
        if (auto* dialog = qobject_cast<PrintPreviewDialog*>(open)) {
            // The preview waits for the engine's PDF; then the pages are chosen and printed.
            // Seen again as the file dialog closes, it is left to finish.
            if (dialog->pageCount() < 0)
                return false;
            if (!countShown.isEmpty())
                return true;
            countShown = dialog->findChild<QLabel*>(QStringLiteral("pageCount"))->text();
            destination =
                dialog->findChild<QComboBox*>(QStringLiteral("destination"))->currentText();
            sheets = dialog->findChild<PdfPagesView*>(QStringLiteral("preview"))->sheetCount();
            dialog->findChild<QComboBox*>(QStringLiteral("pages"))->setCurrentIndex(1);
            auto* range = dialog->findChild<QLineEdit*>(QStringLiteral("pageRange"));
            range->setText(QStringLiteral("2-3"));
            range->setFocus();
            QTimer::singleShot(0, range, [range] { QTest::keyClick(range, Qt::Key_Return); });
        } else if (auto* files = qobject_cast<QFileDialog*>(open)) {
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(savedTo);
            QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->accept(); });
        } else {
            QTimer::singleShot(0, open, [open] { open->close(); });
        }
        return true;
    });
    QVERIFY(started);
    QCOMPARE(countShown, QStringLiteral("共 4 页"));
    QCOMPARE(sheets, 4);
    QCOMPARE(destination, QStringLiteral("保存为 PDF"));
    QVERIFY(printed.wait(30000));
    QCOMPARE(printed.first().first().toBool(), true);

    QPdfDocument pdf(nullptr);
    QCOMPARE(pdf.load(savedTo + QStringLiteral(".pdf")), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 2);
    // The Latin half of each sheet's mark: the CJK font's text map gives radicals for some
    // characters.
    QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("Page 2 of 4")));
    QVERIFY(pdf.getAllText(1).text().contains(QStringLiteral("Page 3 of 4")));
    QVERIFY(shell.errors.isEmpty());

    // The next PDF is proposed in the folder saved to, named after the page's title.
    QString proposedFolder, proposedName;
    int dialogTurns = 0;
    const bool again = printAnswering(shell, [&](QWidget* open) {
        if (auto* dialog = qobject_cast<PrintPreviewDialog*>(open)) {
            if (dialog->pageCount() < 0)
                return false;
            // Enter asks for the file; back from the file dialog, Esc cancels the print.
            const Qt::Key key = ++dialogTurns == 1 ? Qt::Key_Return : Qt::Key_Escape;
            QTimer::singleShot(0, dialog, [dialog, key] { QTest::keyClick(dialog, key); });
        } else if (auto* files = qobject_cast<QFileDialog*>(open)) {
            proposedFolder = files->directory().absolutePath();
            proposedName = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->reject(); });
        }
        return true;
    });
    QVERIFY(!again);
    QCOMPARE(dialogTurns, 2);
    QCOMPARE(proposedFolder, QFileInfo(output.path()).absoluteFilePath());
    QCOMPARE(proposedName, pdfFileNameFor(main->view()->page()->title()));
    QCOMPARE(printed.size(), 1);
}

void TestE2ePrintDialog::aPaperOfItsOwnShowsAsItWillPrint() {
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(
        QStringLiteral("/quillnet/exam-paper.html?pages=2&paper=a3-landscape")));
    QList<QImage> sheets;
    const bool started = printAnswering(shell, [&](QWidget* open) {
        auto* dialog = qobject_cast<PrintPreviewDialog*>(open);
        if (dialog && dialog->pageCount() < 0)
            return false;
        if (dialog)
            sheets = dialog->findChild<PdfPagesView*>(QStringLiteral("preview"))->sheets();
        QTimer::singleShot(0, open, [open] { QTest::keyClick(open, Qt::Key_Escape); });
        return true;
    });
    QVERIFY(!started);
    QCOMPARE(sheets.size(), 2);
    // A3 on its side, as the page's @page rule asks, whatever paper the dialog had.
    const double aspect = double(sheets[0].width()) / sheets[0].height();
    QVERIFY2(qAbs(aspect - 420.0 / 297.0) < 0.02, qPrintable(QString::number(aspect)));
}

// The window's close goes through while the dialog is up, as the window manager sends it: the
// dialog is cancelled and the window closes.
void TestE2ePrintDialog::theWindowClosesWhileTheDialogIsUp() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
    QSignalSpy printed(shell.mainBrowser()->printer(), &PagePrinter::finished);
    bool asked = false;
    const bool started = printAnswering(shell, [&](QWidget* open) {
        auto* dialog = qobject_cast<PrintPreviewDialog*>(open);
        if (!dialog || dialog->pageCount() < 0)
            return false;
        asked = true;
        QTimer::singleShot(0, shell.form.get(), [&] { shell.form->close(); });
        return true;
    });
    QVERIFY(asked);
    QVERIFY(!started);
    QTRY_VERIFY_WITH_TIMEOUT(!shell.form->isVisible(), 20000);
    QCOMPARE(printed.size(), 0);
    QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.errors.join('\n')));
}

TIKU_E2E_MAIN(TestE2ePrintDialog)
#include "tst_e2e_print_dialog.moc"
