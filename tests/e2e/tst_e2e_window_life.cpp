// SPDX-License-Identifier: MIT
// The real window's life: print header and footer blank while open, restored on close; a close
// while a download runs asks first.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "StalledDownload.h"
#include "browser/downloads/DownloadManager.h"
#include "browser/downloads/DownloadsClosing.h"
#include "printing/Registry.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineDownloadRequest>

class TestE2eWindowLife : public QObject {
    Q_OBJECT
private slots:
    void pageSetupIsBlankWhileOpenAndRestoredOnClose();
    void closingDuringADownloadAsksFirst_data();
    void closingDuringADownloadAsksFirst();
};

void TestE2eWindowLife::pageSetupIsBlankWhileOpenAndRestoredOnClose() {
    ShellSite site;
    QVERIFY(site.open());
    const QString group = QStringLiteral("SoftWare/Microsoft/Internet Explorer/PageSetup");
    const auto read = [&](const QString& name) {
        QSettings hive(Registry::hivePath(), QSettings::IniFormat);
        return hive.value(group + QLatin1Char('/') + name, QStringLiteral("<absent>")).toString();
    };
    {
        QSettings hive(Registry::hivePath(), QSettings::IniFormat);
        hive.setValue(group + QStringLiteral("/header"), QStringLiteral("&t"));
        hive.setValue(group + QStringLiteral("/footer"), QStringLiteral("&u"));
    }
    {
        ShellFixture shell(site);
        QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
        QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
        QCOMPARE(read(QStringLiteral("header")), QString());
        QCOMPARE(read(QStringLiteral("footer")), QString());
        // Closed as the window manager closes it: a close event to the window.
        QVERIFY(shell.closeWindow());
        QVERIFY(shell.errors.isEmpty());
    }
    QCOMPARE(read(QStringLiteral("header")), QStringLiteral("&w&b页码，&p/&P"));
    QCOMPARE(read(QStringLiteral("footer")), QStringLiteral("&u&b&d"));
}

void TestE2eWindowLife::closingDuringADownloadAsksFirst_data() {
    QTest::addColumn<bool>("closeAnyway");
    QTest::newRow("the user keeps downloading") << false;
    QTest::newRow("the user closes anyway") << true;
}

// A download that stays running (the server holds it), and the window closed over it.
void TestE2eWindowLife::closingDuringADownloadAsksFirst() {
    QFETCH(bool, closeAnyway);
    ShellSite site;
    QVERIFY(site.open());
    StalledDownload stalled(StallingServer::Then::Hold, 2000000, 25000, QStringLiteral("held.zip"));
    QVERIFY(stalled.server.listen());
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    shell.mainBrowser()->Navigate(stalled.server.url());
    DownloadManager* downloads = DownloadManager::of(site.profile());
    QTRY_VERIFY_WITH_TIMEOUT(downloads->running().size() == 1 &&
                                 downloads->running().first()->receivedBytes() == 25000,
                             20000);
    const QPointer<QWebEngineDownloadRequest> download = downloads->running().first();

    // The user answers the box as it opens; a box runs its own loop.
    QString asked;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() ||
                box->windowTitle() != QString::fromUtf8(downloadsClosingCaption()))
                continue;
            asked = box->text();
            box->findChild<QPushButton*>(closeAnyway ? "downloads-close" : "downloads-stay")
                ->click();
        }
    });
    user.start(20);
    shell.form->close();
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 20000);
    QVERIFY2(asked.contains(QStringLiteral("1 个下载")), qPrintable(asked));
    if (!closeAnyway) {
        QTest::qWait(500);
        QVERIFY(shell.form->isVisible());
        QVERIFY(download);
        QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadInProgress);
        download->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(downloads->running().isEmpty(), 20000);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!shell.form->isVisible(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        download && download->state() == QWebEngineDownloadRequest::DownloadCancelled, 20000);
    // Cancelled, not left half-written.
    QTRY_COMPARE_WITH_TIMEOUT(
        QDir(stalled.folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList(), 20000);
    QCOMPARE(shell.errors, QStringList());
}

TIKU_E2E_MAIN(TestE2eWindowLife)
#include "tst_e2e_window_life.moc"
