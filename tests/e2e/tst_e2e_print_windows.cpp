// SPDX-License-Identifier: MIT
// Print windows that pages build themselves: a blank pop-up the opener writes into, shown in a
// tab of its own, printed from there, with the opener's handle on it still working.
#include "E2eMain.h"
#include "PdfText.h"
#include "ScriptedPrintDialog.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/PagePrinter.h"
#include "printing/Registry.h"

#include <QFile>
#include <QUrlQuery>

class TestE2ePrintWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void aWrittenPrintWindowShowsInItsTabAndPrints_data();
    void aWrittenPrintWindowShowsInItsTabAndPrints();
    void theOtherTabsAndThePageSetupOutliveAPrintWindow();
    void aPrintWindowClosedAsItPrintsPrintsFirst_data();
    void aPrintWindowClosedAsItPrintsPrintsFirst();

private:
    // What the opener reported reading back through its handle on the print window.
    std::optional<QUrlQuery> openersReport(ShellFixture& shell, const QString& kind) {
        return shell.waitForBeacon(QStringLiteral("print-window=%1&").arg(kind));
    }

    ShellSite site;
    QTemporaryDir output;
};

void TestE2ePrintWindows::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2ePrintWindows::aWrittenPrintWindowShowsInItsTabAndPrints_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("printAtOnce");
    QTest::newRow("document.write into window.open('')") << "write" << false;
    QTest::newRow("body filled 2 s after window.open('about:blank')") << "fill" << false;
    QTest::newRow("window.open(''), written, then w.print()") << "write" << true;
    QTest::newRow("window.open('about:blank'), filled, then w.print()") << "fill" << true;
}

void TestE2ePrintWindows::aWrittenPrintWindowShowsInItsTabAndPrints() {
    QFETCH(QString, kind);
    QFETCH(bool, printAtOnce);
    const QString pdf = output.filePath(kind + (printAtOnce ? "-printed.pdf" : ".pdf"));
    ScriptedPrintDialog dialog(pdf);
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/print.html?window=%1&now=%2&auto=1")
                                    .arg(kind, printAtOnce ? "1" : "0")));

    // The window is a tab of the shell's own, in view.
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 2, 20000);
    QCOMPARE(shell.pageNames(), QStringList({"jasfirst", "jasfirst1"}));
    QCOMPARE(shell.pages()->ActivePage(), shell.pages()->Pages(1));
    WebBrowser* popup = shell.browserOf(1);
    QSignalSpy printed(popup->printer(), &PagePrinter::finished);

    // The opener read the paper back through its handle once it had written it.
    const auto report = openersReport(shell, kind);
    QVERIFY(report);
    const QString title = report->queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded);
    const int paperLength = report->queryItemValue(QStringLiteral("paper")).toInt();
    QVERIFY2(title.startsWith(QStringLiteral("打印：")), qPrintable(title));
    QVERIFY(paperLength > 100);

    // The tab shows that same document.
    QTRY_VERIFY_WITH_TIMEOUT(popup->view()->isVisible(), 10000);
    QCOMPARE(ShellFixture::runJavaScript(popup, QStringLiteral("document.title")).toString(),
             title);
    QCOMPARE(ShellFixture::runJavaScript(
                 popup, QStringLiteral("document.getElementById('exam-paper').textContent.length"))
                 .toInt(),
             paperLength);
    QCOMPARE(popup->LocationName(), title);

    if (printAtOnce) {
        // Printed from the pop-up's tab, not from the opener's.
        QVERIFY(printed.wait(30000) || !printed.isEmpty());
        QCOMPARE(printed.first().first().toBool(), true);
        QCOMPARE(dialog.asked, 1);
        QVERIFY(!shell.mainBrowser()->printer()->isPrinting());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.contains("/Type /Page"));
    } else {
        // Ctrl+P in the tab prints it as any other page.
        QVERIFY(popup->printer()->print());
        QVERIFY(printed.wait(30000) || !printed.isEmpty());
        QCOMPARE(printed.first().first().toBool(), true);
        QCOMPARE(dialog.asked, 1);
    }

    // Still there once the document has been shown and painted for a while.
    QTest::qWait(1000);
    QCOMPARE(ShellFixture::runJavaScript(popup, QStringLiteral("document.title")).toString(),
             title);
    QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.errors.join('\n')));
}

// The main tab's document and what it held, and a pop-up opened before, are still there after a
// print window; closing the window then restores the print header and footer.
void TestE2ePrintWindows::theOtherTabsAndThePageSetupOutliveAPrintWindow() {
    const QString group = QStringLiteral("SoftWare/Microsoft/Internet Explorer/PageSetup");
    const auto read = [&](const QString& name) {
        QSettings hive(Registry::hivePath(), QSettings::IniFormat);
        return hive.value(group + QLatin1Char('/') + name, QStringLiteral("<absent>")).toString();
    };
    {
        ShellFixture shell(site);
        QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
        QVERIFY(shell.openBatchOfPopups(1));
        WebBrowser* earlier = shell.browserOf(1);
        ShellFixture::runJavaScript(earlier, QStringLiteral("window.keptAnswer = '甲'"));
        WebBrowser* main = shell.mainBrowser();
        QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/print.html?window=write")));
        ShellFixture::runJavaScript(main, QStringLiteral("window.keptAnswer = '乙'"));
        shell.pages()->setActivePage(shell.pages()->Pages(0));
        QTRY_VERIFY(main->view()->isVisible());
        QCOMPARE(read(QStringLiteral("header")), QString());

        QVERIFY(shell.openPopupFromMainTab(QStringLiteral("print-window")));
        QVERIFY(openersReport(shell, QStringLiteral("write")));
        WebBrowser* printWindow = shell.browserOf(2);
        QTRY_VERIFY_WITH_TIMEOUT(printWindow->view()->isVisible(), 10000);
        QTest::qWait(1000);

        QCOMPARE(ShellFixture::runJavaScript(earlier, QStringLiteral("window.keptAnswer")),
                 QVariant(QStringLiteral("甲")));
        QCOMPARE(ShellFixture::runJavaScript(main, QStringLiteral("window.keptAnswer")),
                 QVariant(QStringLiteral("乙")));
        QVERIFY(shell.closeWindow());
        QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.errors.join('\n')));
    }
    QCOMPARE(read(QStringLiteral("header")), QStringLiteral("&w&b页码，&p/&P"));
    QCOMPARE(read(QStringLiteral("footer")), QStringLiteral("&u&b&d"));
}

void TestE2ePrintWindows::aPrintWindowClosedAsItPrintsPrintsFirst_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("close");
    // Whether the page's close came while the dialog was up (1) or not (0); -1: not looked at.
    // The engine runs the shell's print-event gate in a written window only after the turn of
    // the opener's script that wrote it: a handler the page set then hears the engine's own
    // afterprint at once, and the close it asks for only waits.
    QTest::addColumn<int>("closedWhileAsked");
    QTest::newRow("written, w.print(), w.close() in one tick") << "write"
                                                               << "opener" << 1;
    QTest::newRow("filled, w.print(), w.close() in one tick") << "fill"
                                                              << "opener" << 1;
    QTest::newRow("written, closes itself in onafterprint") << "write"
                                                            << "afterprint" << -1;
    QTest::newRow("filled, closes itself in onafterprint") << "fill"
                                                           << "afterprint" << 0;
    QTest::newRow("written, the opener's w.close() a second after w.print()")
        << "write"
        << "opener-later" << 1;
}

// As in browsers whose print waits for the user: the window's close comes after its print, the
// paper as written.
void TestE2ePrintWindows::aPrintWindowClosedAsItPrintsPrintsFirst() {
    QFETCH(QString, kind);
    QFETCH(QString, close);
    QFETCH(int, closedWhileAsked);
    const QString pdf = output.filePath(QStringLiteral("%1-%2.pdf").arg(kind, close));
    QFile::remove(pdf);
    ScriptedPrintDialog dialog;
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    std::optional<bool> closedAsked;
    int tabsWhileAsked = 0;
    std::unique_ptr<QSignalSpy> printed;
    dialog.answer = [&](const PdfMaker& makePdf, const QString&, QWidget*) {
        WebBrowser* popup = shell.browserOf(1);
        printed = std::make_unique<QSignalSpy>(popup->printer(), &PagePrinter::finished);
        PrintSettings settings;
        settings.pdfPath = pdf;
        // As the shell's dialog does: the preview first, which gives the page its beforeprint.
        bool previewed = false;
        makePdf(settings,
                [&](const QByteArray& bytes, const QString&) { previewed = !bytes.isEmpty(); });
        (void)QTest::qWaitFor([&] { return previewed; }, 30000);
        // The close the page asked for, if it came, has reached the shell.
        if (closedWhileAsked == 1)
            (void)QTest::qWaitFor(
                [&] {
                    return ShellFixture::runJavaScript(popup, QStringLiteral("window.closed"))
                        .toBool();
                },
                10000);
        closedAsked = ShellFixture::runJavaScript(popup, QStringLiteral("window.closed")).toBool();
        tabsWhileAsked = shell.pages()->PageCount();
        return std::optional<PrintSettings>(settings);
    };
    QVERIFY(shell.openInMainTab(
        QStringLiteral("/quillnet/print.html?window=%1&now=1&close=%2&auto=1").arg(kind, close)));
    const auto report = openersReport(shell, kind);
    QVERIFY(report);
    // What the opener wrote: its paper's heading and its last question.
    const QStringList written =
        ShellFixture::runJavaScript(
            shell.mainBrowser(),
            QStringLiteral("const p = document.getElementById('exam-paper');"
                           "[p.querySelector('h1').textContent,"
                           " [...p.querySelectorAll('li')].pop().textContent]"))
            .toStringList();
    QCOMPARE(written.size(), 2);

    // The dialog was up with the window's tab still there, then the print ended, then the tab
    // went: one paper, holding what the opener wrote.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.asked, 1, 30000);
    QCOMPARE(tabsWhileAsked, 2);
    QVERIFY(closedAsked);
    if (closedWhileAsked >= 0)
        QCOMPARE(*closedAsked, closedWhileAsked == 1);
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 1, 30000);
    QVERIFY(printed);
    QCOMPARE(printed->size(), 1);
    QCOMPARE(printed->first().first().toBool(), true);
    const QString text = pdfText(pdf);
    for (const QString& part : written)
        QVERIFY2(withoutSpaces(text).contains(withoutSpaces(part)),
                 qPrintable(part + QStringLiteral(" not in:\n") + text.left(400)));
    QVERIFY(pdfTextPages(text) >= 1);
    QCOMPARE(dialog.asked, 1);
    QVERIFY2(shell.errors.isEmpty(), qPrintable(shell.errors.join('\n')));
}

TIKU_E2E_MAIN(TestE2ePrintWindows)
#include "tst_e2e_print_windows.moc"
