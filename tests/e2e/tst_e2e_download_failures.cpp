// SPDX-License-Identifier: MIT
// Downloads that fail leave nothing behind, on the real engine: a disk that fills up (a small
// file system of the test's own, in a mount namespace of its own) and a connection that breaks
// for good after the engine has resumed it by itself a few times.
#include "CuttingServer.h"
#include "DownloadRows.h"
#include "E2eMain.h"
#include "ScriptedDialogs.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "StallingServer.h"
#include "browser/downloads/DownloadManager.h"
#include "browser/downloads/DownloadsWindow.h"

#include <QDir>
#include <QLabel>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace {

// Why this process has no mount namespace of its own; empty when it has one.
QString g_noNamespace;

// Made before the engine starts any thread: a thread keeps the namespace it started in.
void enterPrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        g_noNamespace = QStringLiteral("no private mount namespace here (needs CAP_SYS_ADMIN): %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

// Each entry of `folder` with its size: "name (bytes)".
QStringList everythingIn(const QString& folder) {
    QStringList found;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot))
        found << QStringLiteral("%1 (%2)").arg(entry.fileName()).arg(entry.size());
    return found;
}

QString statusOf(const DownloadRow* row) {
    return row->findChild<QLabel*>(QStringLiteral("download-status"))->text();
}

} // namespace

class TestE2eDownloadFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fullDiskLeavesNoPartialFile();
    void connectionLostForGoodLeavesNoPartialFile();

private:
    ShellSite site;
};

void TestE2eDownloadFailures::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

// A 2 MB download into a folder with 256 KiB free.
void TestE2eDownloadFailures::fullDiskLeavesNoPartialFile() {
    if (!g_noNamespace.isEmpty())
        QSKIP(qPrintable(g_noNamespace));
    QTemporaryDir small;
    const QByteArray folder = QFile::encodeName(small.path());
    QVERIFY2(::mount("tiku-small", folder.constData(), "tmpfs", 0, "size=256k") == 0,
             std::strerror(errno));
    const auto unmount = qScopeGuard([&] { ::umount2(folder.constData(), MNT_DETACH); });
    StallingServer server(StallingServer::Then::Hold, 2000000, 2000000);
    QVERIFY(server.listen());
    ScriptedDialogs dialogs;
    dialogs.savePath = small.filePath(QStringLiteral("bank-backup.zip"));
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));

    shell.mainBrowser()->Navigate(server.url());
    DownloadRow* row = waitForFinishedRow(DownloadManager::of(site.profile())->window(),
                                          QStringLiteral("bank-backup.zip"));
    QVERIFY2(row, "no finished download in the downloads window");
    QCOMPARE(row->progress().stage, DownloadProgress::Stage::Failed);
    QCOMPARE(statusOf(row), QStringLiteral("下载失败：磁盘空间不足"));
    QTRY_COMPARE_WITH_TIMEOUT(everythingIn(small.path()).join(QLatin1Char(',')), QString(), 20000);
    // Nothing counts as still downloading: the window closes without asking.
    QVERIFY(DownloadManager::of(site.profile())->running().isEmpty());
    QVERIFY(shell.errors.isEmpty());
}

// While the engine resumes the download by itself, it goes on from the partial file (each range
// request starts where the last one broke off); once it gives up, the partial file goes.
void TestE2eDownloadFailures::connectionLostForGoodLeavesNoPartialFile() {
    constexpr qsizetype kChunk = 1000;
    CuttingServer server(100000, kChunk);
    QVERIFY(server.listen());
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    dialogs.savePath = folder.filePath(QStringLiteral("cut-backup.zip"));
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));

    shell.mainBrowser()->Navigate(server.url());
    DownloadsWindow* window = DownloadManager::of(site.profile())->window();
    // The row ends only once the engine has given up: while it resumes, the row runs on.
    DownloadRow* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(row = rowNamed(window, QStringLiteral("cut-backup.zip"))) &&
                                 everythingIn(folder.path()).isEmpty(),
                             30000);
    QCOMPARE(row->progress().stage, DownloadProgress::Stage::Failed);
    QVERIFY2(statusOf(row).startsWith(QStringLiteral("下载失败：")), qPrintable(statusOf(row)));
    QCOMPARE(dialogs.kinds(), QStringList{"save"});
    const QList<qsizetype> starts = server.startsAsked();
    QVERIFY2(starts.size() >= 3, qPrintable(QString::number(starts.size())));
    for (qsizetype i = 0; i < starts.size(); ++i)
        QCOMPARE(starts.at(i), i * kChunk);
    QVERIFY(DownloadManager::of(site.profile())->running().isEmpty());
    QVERIFY(shell.errors.isEmpty());
}

TIKU_E2E_MAIN_AFTER(TestE2eDownloadFailures, enterPrivateMountNamespace();
                    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts))
#include "tst_e2e_download_failures.moc"
