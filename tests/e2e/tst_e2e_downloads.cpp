// SPDX-License-Identifier: MIT
// Downloads a teacher can trust, on the real engine against the demo site: what the save dialog
// proposes for the names servers send (hostile, in GBK, too long), pop-ups that only bring a
// download, and `javascript:` links with a target.
#include "DownloadRows.h"
#include "E2eMain.h"
#include "ScriptedDialogs.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/downloads/DownloadManager.h"
#include "browser/downloads/DownloadRow.h"
#include "browser/downloads/DownloadsWindow.h"
#include "demo/DownloadPages.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QWebEngineDownloadRequest>

namespace {

QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder(text);
}

// Everything under `folder`, hidden files included, as paths relative to it.
QStringList everythingUnder(const QString& folder) {
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        found << entry.fileName();
        if (entry.isDir())
            for (const QString& inner : everythingUnder(entry.filePath()))
                found << entry.fileName() + QLatin1Char('/') + inner;
    }
    return found;
}

} // namespace

class TestE2eDownloads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void serverNamesAreProposedSafely_data();
    void serverNamesAreProposedSafely();

    void popupThatOnlyDownloadsClosesItsTab_data();
    void popupThatOnlyDownloadsClosesItsTab();
    void scriptLinkWithTargetRunsInItsPage();
    void takenNameIsProposedNumbered();

private:
    QString pageAddress(const QByteArray& name, const QByteArray& charset = "UTF-8") const;

    ShellSite site;
    QTemporaryDir home; // holds the download folder, which is missing at each test's start
    QString downloadFolder;
};

void TestE2eDownloads::initTestCase() {
    QVERIFY(home.isValid());
    // The desktop's download folder, as the user's own settings name it: two levels that do
    // not exist yet.
    downloadFolder = home.filePath(QStringLiteral("下载/试卷"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(QDir().mkpath(config));
    QFile userDirs(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DOWNLOAD_DIR=\"" + downloadFolder.toUtf8() + "\"\n");
    userDirs.close();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), downloadFolder);
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eDownloads::init() {
    site.server.clearRequests();
    QVERIFY(QDir(home.filePath(QStringLiteral("下载"))).removeRecursively());
}

QString TestE2eDownloads::pageAddress(const QByteArray& name, const QByteArray& charset) const {
    return QStringLiteral("/quillnet/dl/page.html?charset=%1&name=%2")
        .arg(QString::fromLatin1(charset), QString::fromLatin1(name.toPercentEncoding()));
}

void TestE2eDownloads::serverNamesAreProposedSafely_data() {
    QTest::addColumn<QByteArray>("sentName"); // the bytes of filename="..."
    QTest::addColumn<QByteArray>("pageCharset");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("a plain name") << QByteArray("paper.doc") << QByteArray("UTF-8") << "paper.doc";
    QTest::newRow("up into autostart, a launcher")
        << QByteArray("../.config/autostart/tiku-update.desktop") << QByteArray("UTF-8")
        << "tiku-update.desktop.download";
    QTest::newRow("twelve levels up") << QByteArray("../../../../../../../../../../../../tmp/x.doc")
                                      << QByteArray("UTF-8") << "x.doc";
    QTest::newRow("an absolute path")
        << QByteArray("/etc/cron.d/job") << QByteArray("UTF-8") << "job";
    // In a quoted name a backslash only escapes the character after it.
    QTest::newRow("a Windows path")
        << QByteArray("..\\..\\Startup\\run.bat") << QByteArray("UTF-8") << "Startuprun.bat";
    QTest::newRow("an escaped backslash")
        << QByteArray("..\\\\..\\\\run.bat") << QByteArray("UTF-8") << "run.bat";
    QTest::newRow("a hidden name") << QByteArray(".bashrc") << QByteArray("UTF-8") << "bashrc";
    QTest::newRow("a shortcut") << QByteArray("考试.lnk") << QByteArray("UTF-8")
                                << "考试.lnk.download";
    // Qt 6.4's engine hands the quoted name over with its controls (the tab made a space) for the
    // shell to replace; 6.8's refuses the whole name and names the download after the address
    // (".../dl/file"), the raw name being out of the shell's reach.
    QTest::newRow("control characters") << QByteArray("a\x01"
                                                      "b\tc\x7f.doc")
                                        << QByteArray("UTF-8")
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                                        << "file";
#else
                                        << "a_b c_.doc";
#endif
    QTest::newRow("a direction override hiding .exe")
        << QStringLiteral("试卷\u202Ecod.exe").toUtf8() << QByteArray("UTF-8") << "试卷_cod.exe";
    QTest::newRow("nothing but dots") << QByteArray("..") << QByteArray("UTF-8") << "file";
    QTest::newRow("raw GBK on a GBK page")
        << gbk(QStringLiteral("第三单元测验.doc")) << QByteArray("GBK") << "第三单元测验.doc";
    QTest::newRow("raw GB2312 on a GB2312 page") << gbk(QStringLiteral("期末试卷（A卷）.pdf"))
                                                 << QByteArray("GB2312") << "期末试卷（A卷）.pdf";
    QTest::newRow("raw UTF-8 on a GBK page")
        << QStringLiteral("期中试卷.doc").toUtf8() << QByteArray("GBK") << "期中试卷.doc";
    QTest::newRow("raw UTF-8 on a UTF-8 page")
        << QStringLiteral("期中试卷.doc").toUtf8() << QByteArray("UTF-8") << "期中试卷.doc";
    QTest::newRow("300 Chinese characters")
        << (QString(300, QChar(0x8BD5)) + QStringLiteral(".docx")).toUtf8() << QByteArray("UTF-8")
        << QString(79, QChar(0x8BD5)) + QStringLiteral(".docx"); // 237 + 5 bytes
    QTest::newRow("300 Latin letters, hidden, up a level")
        << ("../." + QByteArray(300, 'a') + ".pdf") << QByteArray("UTF-8")
        << QString(240, QLatin1Char('a')) + QStringLiteral(".pdf");
}

// The user presses Enter on the proposal: the file lands in the download folder under the
// proposed name, and nowhere else.
void TestE2eDownloads::serverNamesAreProposedSafely() {
    QFETCH(QByteArray, sentName);
    QFETCH(QByteArray, pageCharset);
    QFETCH(QString, proposed);

    ScriptedDialogs dialogs;
    dialogs.saveWhereProposed = true;
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(pageAddress(sentName, pageCharset)));
    DownloadsWindow* window = DownloadManager::of(site.profile())->window();
    const qsizetype before = window->rows().size();
    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("link"));
    DownloadRow* row = waitForNewFinishedRow(window, before);
    QVERIFY2(row, "no finished download");

    QCOMPARE(dialogs.kinds(), QStringList{"save"});
    QCOMPARE(dialogs.calls.first().text, QDir(downloadFolder).filePath(proposed));
    QCOMPARE(row->progress().fileName, proposed);
    QCOMPARE(row->progress().failure, QString());
    QCOMPARE(row->progress().stage, DownloadProgress::Stage::Completed);
    QCOMPARE(fileBytes(QDir(downloadFolder).filePath(proposed)), namedDownloadContent());
    QCOMPARE(everythingUnder(home.path()),
             (QStringList{"下载", "下载/试卷", "下载/试卷/" + proposed}));
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eDownloads::popupThatOnlyDownloadsClosesItsTab_data() {
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << true;
    QTest::newRow("the save dialog cancelled") << false;
}

void TestE2eDownloads::popupThatOnlyDownloadsClosesItsTab() {
    QFETCH(bool, saved);
    ScriptedDialogs dialogs;
    dialogs.saveWhereProposed = saved;
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(pageAddress(gbk(QStringLiteral("第三单元测验.doc")), "GBK")));
    DownloadsWindow* window = DownloadManager::of(site.profile())->window();
    const qsizetype before = window->rows().size();
    QPointer<QWebEngineDownloadRequest> download;
    connect(site.profile(), &QWebEngineProfile::downloadRequested, this,
            [&](QWebEngineDownloadRequest* request) { download = request; });

    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("popup"));
    QTRY_VERIFY_WITH_TIMEOUT(download, 20000);
    disconnect(site.profile(), &QWebEngineProfile::downloadRequested, this, nullptr);
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/dl/file")));
    QCOMPARE(dialogs.kinds(), QStringList{"save"});
    // The pop-up's download is named in its opener's charset.
    QCOMPARE(dialogs.calls.first().text,
             QDir(downloadFolder).filePath(QStringLiteral("第三单元测验.doc")));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames(), QStringList{"jasfirst"}, 20000);
    if (saved) {
        DownloadRow* row = waitForNewFinishedRow(window, before);
        QVERIFY(row);
        QCOMPARE(row->progress().fileName, QStringLiteral("第三单元测验.doc"));
        QCOMPARE(row->progress().stage, DownloadProgress::Stage::Completed);
    }
    QVERIFY(shell.errors.isEmpty());
}

// Its script runs in the page it is in, and no tab is left behind.
void TestE2eDownloads::scriptLinkWithTargetRunsInItsPage() {
    ScriptedDialogs dialogs;
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(pageAddress("paper.doc")));
    site.server.clearRequests();
    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("script-link"));
    QVERIFY2(shell.waitForRequest([](const RecordedRequest& r) {
        return r.path == QLatin1String("/quillnet/beacon") &&
               r.query == QLatin1String("script-link=ran");
    }),
             "the link's script never ran");
    QTest::qWait(500); // a tab would be added at once
    QCOMPARE(ShellFixture::runJavaScript(shell.mainBrowser(),
                                         QStringLiteral("document.getElementById('script-link')"
                                                        ".getAttribute('target')")),
             QVariant(QStringLiteral("_blank")));
    QCOMPARE(shell.pageNames(), QStringList{"jasfirst"});
    QCOMPARE(shell.mainBrowser()->LocationURL(), shell.siteUrl(pageAddress("paper.doc")));
    QVERIFY(dialogs.calls.isEmpty());
    QVERIFY(shell.errors.isEmpty());
}

// The same paper downloaded again, and again: nothing is replaced, and no overwrite question
// comes, as the proposals are numbered as in browsers.
void TestE2eDownloads::takenNameIsProposedNumbered() {
    ScriptedDialogs dialogs;
    dialogs.saveWhereProposed = true;
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(pageAddress("期中试卷.tar.gz")));
    DownloadsWindow* window = DownloadManager::of(site.profile())->window();
    const QStringList names = {"期中试卷.tar.gz", "期中试卷 (1).tar.gz", "期中试卷 (2).tar.gz"};
    for (const QString& name : names) {
        const qsizetype before = window->rows().size();
        ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("link"));
        DownloadRow* row = waitForNewFinishedRow(window, before);
        QVERIFY2(row, "no finished download");
        QCOMPARE(dialogs.calls.constLast().text, QDir(downloadFolder).filePath(name));
        QCOMPARE(row->progress().fileName, name);
        QCOMPARE(row->progress().stage, DownloadProgress::Stage::Completed);
    }
    QCOMPARE(dialogs.kinds(), (QStringList{"save", "save", "save"}));
    for (const QString& name : names)
        QCOMPARE(fileBytes(QDir(downloadFolder).filePath(name)), namedDownloadContent());
    QCOMPARE(everythingUnder(downloadFolder).size(), names.size());
    QVERIFY(shell.errors.isEmpty());
}

TIKU_E2E_MAIN(TestE2eDownloads)
#include "tst_e2e_downloads.moc"
