// SPDX-License-Identifier: MIT
// Printing through print servers as they are in schools: one that takes connections and never
// answers, a queue that is stopped, a printer that cannot be reached, and the tab or the window
// closed while a job is being handed over. A CUPS scheduler of the test's own, the real engine.
#include "E2eMain.h"
#include "ScriptedPrintDialog.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/PagePrinter.h"
#include "printing/dialog/PrintPreviewDialog.h"
#include "printing/dialog/SystemPrinterLookup.h"
#include "printing/route/DefaultPageLayout.h"
#include "tests/common/ModalAnswers.h"
#include "tests/common/PrivateCupsd.h"
#include "tests/common/SilentPrintServer.h"
#include "ui/controls/StatusBar.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <csignal>

namespace {

PrintSettings toPrinter(const QString& queue) {
    PrintSettings settings;
    settings.destination = PrintSettings::Destination::Printer;
    settings.printerName = queue;
    settings.layout = defaultPageLayout();
    return settings;
}

int pdfPageCount(const QString& path) {
    QPdfDocument pdf(nullptr);
    return pdf.load(path) == QPdfDocument::Error::None ? pdf.pageCount() : -1;
}

// Holds the scheduler stopped (SIGSTOP), so that a job being handed to it waits half-way; lets
// it go on at the latest as it goes.
class StoppedScheduler {
public:
    explicit StoppedScheduler(const PrivateCupsd& cupsd) : m_pid(cupsd.processId()) {
        ::kill(m_pid, SIGSTOP);
    }
    ~StoppedScheduler() { resume(); }
    StoppedScheduler(const StoppedScheduler&) = delete;
    StoppedScheduler& operator=(const StoppedScheduler&) = delete;
    void resume() {
        if (std::exchange(m_stopped, false))
            ::kill(m_pid, SIGCONT);
    }

private:
    pid_t m_pid;
    bool m_stopped = true;
};

// A loopback port nothing listens on: one the system gave out, closed again.
quint16 closedPort() {
    QTcpServer listener;
    (void)listener.listen(QHostAddress::LocalHost);
    return listener.serverPort();
}

} // namespace

class TestE2ePrintServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aSilentServerHoldsNeitherTheDialogNorSavingAsPdf();
    void aCompletedJobIsSaid();
    void aStuckJobIsSaidAndCanBeCancelled_data();
    void aStuckJobIsSaidAndCanBeCancelled();
    void aCloseDuringTheHandOverLeavesTheJobWhole_data();
    void aCloseDuringTheHandOverLeavesTheJobWhole();
    void aCloseThatWouldWaitLongAsksAndCancelsTheJob_data();
    void aCloseThatWouldWaitLongAsksAndCancelsTheJob();
    void aRefusedHandOverIsToldInChinese_data();
    void aRefusedHandOverIsToldInChinese();

private:
    static QString statusLine(ShellFixture& shell) {
        return shell.form->controls().StatusBar1->panelText(0);
    }
    // A scheduler of the test's own with the queue "exam-room" (device: `deviceUri`, or a PDF
    // file); null, the test skipped, when there is none.
    std::unique_ptr<PrivateCupsd> scheduler(const QString& deviceUri = {});
    // The pop-up tab of a paper opened from the main tab.
    static WebBrowser* openPaperInPopup(ShellFixture& shell, int pages);

    ShellSite site;
    QTemporaryDir output;
};

void TestE2ePrintServer::initTestCase() {
    for (const char* name : {"PRINTER", "LPDEST", "CUPS_USER"})
        qunsetenv(name);
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

std::unique_ptr<PrivateCupsd> TestE2ePrintServer::scheduler(const QString& deviceUri) {
    auto cupsd = std::make_unique<PrivateCupsd>();
    const QString queue = QStringLiteral("exam-room");
    if (!cupsd->isRunning() ||
        !(deviceUri.isEmpty() ? cupsd->addPdfFileQueue(queue) : cupsd->addQueue(queue, deviceUri)))
        return {};
    return cupsd;
}

WebBrowser* TestE2ePrintServer::openPaperInPopup(ShellFixture& shell, int pages) {
    if (!shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=1")))
        return nullptr;
    (void)ShellFixture::runJavaScript(
        shell.mainBrowser(),
        QStringLiteral("window.open('/quillnet/exam-paper.html?pages=%1'); 1").arg(pages));
    if (!QTest::qWaitFor([&] { return shell.pageNames().size() == 2; }, 20000))
        return nullptr;
    WebBrowser* popup = shell.browserOf(1);
    return ShellFixture::waitIdle(popup) ? popup : nullptr;
}

void TestE2ePrintServer::aSilentServerHoldsNeitherTheDialogNorSavingAsPdf() {
    const QString pdf = output.filePath(QStringLiteral("silent"));
    {
        const SilentPrintServer server;
        QVERIFY(server.isListening());
        ShellFixture shell(site);
        QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
        WebBrowser* main = shell.mainBrowser();
        QSignalSpy printed(main->printer(), &PagePrinter::finished);
        QElapsedTimer clock;
        qint64 upAfterMs = -1;
        QString said, destination;
        const ModalAnswers answers([&](QWidget* open) {
            if (auto* dialog = qobject_cast<PrintPreviewDialog*>(open)) {
                if (upAfterMs < 0)
                    upAfterMs = clock.elapsed();
                // Its pages shown and the server's silence said, the paper is saved as PDF.
                auto* server = dialog->findChild<QLabel*>(QStringLiteral("printServer"));
                if (dialog->pageCount() < 0 || !server->isVisible())
                    return false;
                said = server->text();
                destination =
                    dialog->findChild<QComboBox*>(QStringLiteral("destination"))->currentText();
                QTimer::singleShot(0, dialog,
                                   [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
                return true;
            }
            if (auto* files = qobject_cast<QFileDialog*>(open)) {
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
                QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->accept(); });
                return true;
            }
            return false;
        });
        clock.start();
        QVERIFY(main->printer()->print());
        // Up at once, though the lookup of the printers is still waiting at the server.
        QVERIFY2(upAfterMs >= 0 && upAfterMs < 2000, qPrintable(QString::number(upAfterMs)));
        QVERIFY(server.connectionCount() > 0);
        QVERIFY2(said.startsWith(QStringLiteral("打印服务器没有响应")), qPrintable(said));
        QCOMPARE(destination, QStringLiteral("保存为 PDF"));
        QVERIFY(!printed.isEmpty() || printed.wait(30000));
        QCOMPARE(printed.first().first().toBool(), true);
        QCOMPARE(pdfPageCount(pdf + QStringLiteral(".pdf")), 2);
        QVERIFY(shell.errors.isEmpty());
    }
    // The server gone, the lookup that waited on it ends.
    QTRY_VERIFY_WITH_TIMEOUT(!SystemPrinterLookup::instance().isLookingUp(), 30000);
}

void TestE2ePrintServer::aCompletedJobIsSaid() {
    const std::unique_ptr<PrivateCupsd> cupsd = scheduler();
    if (!cupsd)
        QSKIP("no private CUPS scheduler with a queue (cupsd, lpadmin)");
    ScriptedPrintDialog dialog;
    dialog.answer = [](const PdfMaker&, const QString&, QWidget*) {
        return std::optional(toPrinter(QStringLiteral("exam-room")));
    };
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
    QSignalSpy printed(shell.mainBrowser()->printer(), &PagePrinter::finished);
    QVERIFY(shell.mainBrowser()->printer()->print());
    QVERIFY(!printed.isEmpty() || printed.wait(60000));
    QCOMPARE(printed.first().first().toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell), QStringLiteral("已发送到打印机“exam-room”"),
                              30000);
    const QList<PrivateCupsd::Job> jobs = cupsd->jobs();
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().state, IPP_JSTATE_COMPLETED);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePrintServer::aStuckJobIsSaidAndCanBeCancelled_data() {
    QTest::addColumn<bool>("stopQueue");
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("why");
    QTest::newRow("queue stopped")
        << true << false << QStringLiteral("打印机“exam-room”已停用，打印任务在等待")
        << QStringLiteral("已停用（打印队列已暂停）");
    QTest::newRow("device unreachable")
        << false << true << QStringLiteral("打印机“exam-room”没有响应，打印任务在等待")
        << QStringLiteral("打印服务器连接不上打印机“exam-room”");
}

void TestE2ePrintServer::aStuckJobIsSaidAndCanBeCancelled() {
    QFETCH(bool, stopQueue);
    QFETCH(bool, unreachable);
    QFETCH(QString, status);
    QFETCH(QString, why);
    const std::unique_ptr<PrivateCupsd> cupsd = scheduler(
        unreachable ? QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(closedPort()) : QString());
    if (!cupsd)
        QSKIP("no private CUPS scheduler with a queue (cupsd, lpadmin)");
    if (stopQueue) {
        QProcess disable;
        disable.start(QStringLiteral("cupsdisable"), {QStringLiteral("exam-room")});
        QVERIFY(disable.waitForFinished(20000) && disable.exitCode() == 0);
    }
    ScriptedPrintDialog dialog;
    dialog.answer = [](const PdfMaker&, const QString&, QWidget*) {
        return std::optional(toPrinter(QStringLiteral("exam-room")));
    };
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
    QSignalSpy printed(shell.mainBrowser()->printer(), &PagePrinter::finished);
    QVERIFY(shell.mainBrowser()->printer()->print());
    QVERIFY(!printed.isEmpty() || printed.wait(60000));
    // The queue took the job: the print itself went well, what follows is the printer's.
    QCOMPARE(printed.first().first().toBool(), true);

    QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell), status, 60000);
    QPointer<QMessageBox> box;
    QTRY_VERIFY_WITH_TIMEOUT(
        (box = shell.form->findChild<QMessageBox*>(QStringLiteral("printJobQuestion"))), 10000);
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().contains(why), qPrintable(box->text()));
    QVERIFY(box->text().contains(QStringLiteral("要取消这个打印任务吗")));
    const QList<PrivateCupsd::Job> waiting = cupsd->jobs();
    QCOMPARE(waiting.size(), 1);
    QVERIFY(waiting.first().state < IPP_JSTATE_STOPPED || stopQueue);

    box->findChild<QPushButton*>(QStringLiteral("cancelPrintJob"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(cupsd->jobs().value(0).state, IPP_JSTATE_CANCELED, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell),
                              QStringLiteral("打印机“exam-room”的打印任务已取消"), 20000);
    QTRY_VERIFY(!box);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePrintServer::aCloseDuringTheHandOverLeavesTheJobWhole_data() {
    QTest::addColumn<bool>("window");
    QTest::newRow("the tab") << false;
    QTest::newRow("the window") << true;
}

void TestE2ePrintServer::aCloseDuringTheHandOverLeavesTheJobWhole() {
    QFETCH(bool, window);
    const std::unique_ptr<PrivateCupsd> cupsd = scheduler();
    if (!cupsd)
        QSKIP("no private CUPS scheduler with a queue (cupsd, lpadmin)");
    ScriptedPrintDialog dialog;
    dialog.answer = [](const PdfMaker&, const QString&, QWidget*) {
        return std::optional(toPrinter(QStringLiteral("exam-room")));
    };
    ShellFixture shell(site);
    WebBrowser* printing = openPaperInPopup(shell, 3);
    QVERIFY(printing);
    StoppedScheduler stopped(*cupsd);
    // The window's close waits on the hand-over, and says so: only then may the server go on.
    bool openWhileWaiting = false;
    QObject::connect(shell.form->controls().StatusBar1, &StatusBar::panelTextChanged,
                     shell.form.get(), [&](int panel) {
                         if (panel == 0 &&
                             statusLine(shell).contains(QStringLiteral("发送完成后关闭窗口"))) {
                             openWhileWaiting = shell.form->isVisible();
                             stopped.resume();
                         }
                     });
    QVERIFY(printing->printer()->print());
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell), QStringLiteral("正在发送到打印机“exam-room”…"),
                              30000);
    if (window) {
        QVERIFY(shell.closeWindow(30000));
        QVERIFY(openWhileWaiting);
    } else {
        shell.doubleClickTab(1);
        QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames().size(), 1, 20000);
        stopped.resume();
        QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell), QStringLiteral("已发送到打印机“exam-room”"),
                                  30000);
    }
    const QList<PrivateCupsd::Job> jobs = cupsd->jobs();
    QCOMPARE(jobs.size(), 1);
    const std::optional<PrivateCupsd::Job> done = cupsd->waitForCompletedJob(jobs.first().id);
    QVERIFY2(done && done->state == IPP_JSTATE_COMPLETED, qPrintable(cupsd->log()));
    QCOMPARE(pdfPageCount(cupsd->outputPath(QStringLiteral("exam-room"))), 3);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePrintServer::aCloseThatWouldWaitLongAsksAndCancelsTheJob_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel the print and close") << QStringLiteral("prints-close") << true;
    QTest::newRow("keep the window open") << QStringLiteral("prints-stay") << false;
}

void TestE2ePrintServer::aCloseThatWouldWaitLongAsksAndCancelsTheJob() {
    QFETCH(QString, button);
    QFETCH(bool, closes);
    const std::unique_ptr<PrivateCupsd> cupsd = scheduler();
    if (!cupsd)
        QSKIP("no private CUPS scheduler with a queue (cupsd, lpadmin)");
    ScriptedPrintDialog dialog;
    dialog.answer = [](const PdfMaker&, const QString&, QWidget*) {
        return std::optional(toPrinter(QStringLiteral("exam-room")));
    };
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam-paper.html?pages=2")));
    auto stopped = std::make_unique<StoppedScheduler>(*cupsd);
    QVERIFY(shell.mainBrowser()->printer()->print());
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell), QStringLiteral("正在发送到打印机“exam-room”…"),
                              30000);
    // The server stays silent past the close's wait: the user is asked.
    QString asked;
    const ModalAnswers answers([&](QWidget* open) {
        auto* box = qobject_cast<QMessageBox*>(open);
        if (!box || box->objectName() != QLatin1String("printsClosing"))
            return false;
        asked = box->text();
        auto* chosen = box->findChild<QPushButton*>(button);
        QTimer::singleShot(0, chosen, [chosen] { chosen->click(); });
        return true;
    });
    shell.form->close();
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 30000);
    QVERIFY2(asked.contains(QStringLiteral("打印任务还在发送到打印机“exam-room”")),
             qPrintable(asked));
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(shell.form->isVisible(), !closes, 20000);
    stopped.reset();
    if (closes) {
        // The job the server made once it went on is taken back, not left without its document.
        QTRY_VERIFY_WITH_TIMEOUT(!cupsd->jobs().isEmpty(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(cupsd->jobs().value(0).state, IPP_JSTATE_CANCELED, 30000);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell), QStringLiteral("已发送到打印机“exam-room”"),
                                  30000);
        QCOMPARE(cupsd->jobs().value(0).state, IPP_JSTATE_COMPLETED);
    }
    QCOMPARE(cupsd->jobs().size(), 1);
}

void TestE2ePrintServer::aRefusedHandOverIsToldInChinese_data() {
    QTest::addColumn<bool>("tabClosed");
    QTest::newRow("its tab still there") << false;
    QTest::newRow("its tab closed during the hand-over") << true;
}

void TestE2ePrintServer::aRefusedHandOverIsToldInChinese() {
    QFETCH(bool, tabClosed);
    const std::unique_ptr<PrivateCupsd> cupsd = scheduler();
    if (!cupsd)
        QSKIP("no private CUPS scheduler with a queue (cupsd, lpadmin)");
    ScriptedPrintDialog dialog;
    dialog.answer = [](const PdfMaker&, const QString&, QWidget*) {
        return std::optional(toPrinter(QStringLiteral("no-such-room")));
    };
    ShellFixture shell(site);
    WebBrowser* printing = openPaperInPopup(shell, 2);
    QVERIFY(printing);
    StoppedScheduler stopped(*cupsd);
    QVERIFY(printing->printer()->print());
    QTRY_COMPARE_WITH_TIMEOUT(statusLine(shell), QStringLiteral("正在发送到打印机“no-such-room”…"),
                              30000);
    if (tabClosed) {
        shell.doubleClickTab(1);
        QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames().size(), 1, 20000);
    }
    stopped.resume();
    // Told once, whoever is left to tell it.
    QTRY_COMPARE_WITH_TIMEOUT(shell.errors.size(), 1, 30000);
    QCOMPARE(shell.errors.first(),
             Application::errorBoxText(
                 QStringLiteral("无法发送到打印机“no-such-room”：打印服务器上没有这台打印机")));
    QCOMPARE(statusLine(shell), QStringLiteral("未能发送到打印机“no-such-room”"));
    QVERIFY(cupsd->jobs().isEmpty());
}

TIKU_E2E_MAIN(TestE2ePrintServer)
#include "tst_e2e_print_server.moc"
