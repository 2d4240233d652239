// SPDX-License-Identifier: MIT
// What pages ask of the browser besides navigation, on the real engine against the demo site:
// downloads, uploads, HTTP logins, the script's alert/confirm/prompt, permissions and untrusted
// certificates. The shell's dialogs are answered by the test (ScriptedDialogs).
#include "DownloadRows.h"
#include "E2eMain.h"
#include "ScriptedDialogs.h"
#include "SelfSignedServer.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "StalledDownload.h"
#include "browser/downloads/DownloadManager.h"
#include "browser/downloads/DownloadRow.h"
#include "browser/downloads/DownloadsWindow.h"
#include "demo/FormFields.h"
#include "demo/MultipartForm.h"
#include "demo/SitePage.h"

#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <algorithm>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString textOf(WebBrowser* browser, const QString& id) {
    return ShellFixture::runJavaScript(
               browser,
               QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(id))
        .toString()
        .trimmed();
}

QString statusOf(DownloadRow* row) {
    return row->findChild<QLabel*>(QStringLiteral("download-status"))->text();
}

QByteArray basic(const QString& userAndPassword) {
    return "Basic " + userAndPassword.toUtf8().toBase64();
}

// The engine's fake camera and microphone: with no device at all the page would be told so
// before any permission is asked for. Set before the engine starts.
const bool fakeMediaDevices = [] {
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    return qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                   (flags + " --use-fake-device-for-media-stream").trimmed());
}();

} // namespace

class TestE2ePageRequests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void downloadIsSavedWhereChosen_data();
    void downloadIsSavedWhereChosen();
    void cancelledSaveDialogSavesNothing();
    void downloadIntoAFolderThatCannotBeMadeShowsWhy();
    void downloadCutShortShowsWhy();
    void runningDownloadCanBeCancelled();

    void uploadSendsTheChosenFile_data();
    void uploadSendsTheChosenFile();

    void httpLogin_data();
    void httpLogin();

    void javaScriptDialogs_data();
    void javaScriptDialogs();

    void permissionRequestsAreDenied_data();
    void permissionRequestsAreDenied();

    void untrustedCertificateIsRefused();

private:
    ShellSite site;
    QTemporaryDir engineDownloads; // where the engine would save anything nobody placed
};

void TestE2ePageRequests::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
    QVERIFY(DownloadManager::of(site.profile()));
    site.profile()->setDownloadPath(engineDownloads.path());
}

void TestE2ePageRequests::downloadIsSavedWhereChosen_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("servedPath");
    QTest::addColumn<QString>("serverFileName");
    QTest::addColumn<QString>("siteFile");

    QTest::newRow("Word paper from the start page") << "/quillnet/"
                                                    << "link-download"
                                                    << "/quillnet/download/paper.doc"
                                                    << "paper.doc"
                                                    << "download/paper.doc";
    QTest::newRow("PDF answers named in Chinese") << "/quillnet/paper.html?id=1"
                                                  << "paper-answers"
                                                  << "/quillnet/download/answers.pdf"
                                                  << "七年级数学期中答案.pdf"
                                                  << "download/answers.pdf";
}

void TestE2ePageRequests::downloadIsSavedWhereChosen() {
    QFETCH(QString, page);
    QFETCH(QString, link);
    QFETCH(QString, servedPath);
    QFETCH(QString, serverFileName);
    QFETCH(QString, siteFile);

    QTemporaryDir chosenFolder;
    ScriptedDialogs dialogs;
    const QString chosenName = QStringLiteral("我的 ") + serverFileName;
    dialogs.savePath = chosenFolder.filePath(chosenName);
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(page));
    site.server.clearRequests();

    ShellFixture::clickElement(shell.mainBrowser(), link);
    DownloadsWindow* window = DownloadManager::of(site.profile())->window();
    DownloadRow* row = waitForFinishedRow(window, chosenName);
    QVERIFY2(row, "no finished download in the downloads window");

    QCOMPARE(dialogs.kinds(), QStringList{"save"});
    const QString downloadFolder =
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QCOMPARE(dialogs.calls.first().text, QDir(downloadFolder).filePath(serverFileName));
    QCOMPARE(dialogs.calls.first().parent, shell.mainBrowser()->view());
    QVERIFY(shell.waitForGet(servedPath));

    const QByteArray served = ::siteFile(siteFile);
    QVERIFY(!served.isEmpty());
    QCOMPARE(fileBytes(chosenFolder.filePath(chosenName)), served);
    QCOMPARE(QDir(chosenFolder.path()).entryList(QDir::Files), QStringList{chosenName});
    QCOMPARE(QDir(engineDownloads.path()).entryList(QDir::Files), QStringList());

    QCOMPARE(row->progress().stage, DownloadProgress::Stage::Completed);
    QCOMPARE(row->progress().folder, chosenFolder.path());
    QCOMPARE(row->progress().received, served.size());
    QVERIFY(window->isVisible());
    auto* bar = row->findChild<QProgressBar*>(QStringLiteral("download-progress"));
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(row->findChild<QPushButton*>(QStringLiteral("download-cancel"))->isHidden());

    QList<QUrl> opened;
    window->setFolderOpener([&](const QUrl& folder) {
        opened << folder;
        return true;
    });
    auto* openFolder = row->findChild<QPushButton*>(QStringLiteral("download-open-folder"));
    QVERIFY(openFolder->isVisible());
    QTest::mouseClick(openFolder, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(chosenFolder.path())});
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePageRequests::cancelledSaveDialogSavesNothing() {
    ScriptedDialogs dialogs; // no path: the user cancels
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/")));
    const int rowsBefore = DownloadManager::of(site.profile())->window()->rows().size();
    QPointer<QWebEngineDownloadRequest> download;
    connect(site.profile(), &QWebEngineProfile::downloadRequested, this,
            [&](QWebEngineDownloadRequest* request) { download = request; });

    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("link-download"));
    QTRY_VERIFY_WITH_TIMEOUT(download, 20000);
    disconnect(site.profile(), &QWebEngineProfile::downloadRequested, this, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!download || download->isFinished(), 20000);
    if (download)
        QCOMPARE(download->state(), QWebEngineDownloadRequest::DownloadCancelled);

    QCOMPARE(dialogs.kinds(), QStringList{"save"});
    QCOMPARE(DownloadManager::of(site.profile())->window()->rows().size(), rowsBefore);
    QCOMPARE(QDir(engineDownloads.path()).entryList(QDir::Files), QStringList());
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePageRequests::downloadIntoAFolderThatCannotBeMadeShowsWhy() {
    QTemporaryDir chosenFolder;
    // A "folder" that is a file: nothing can be saved inside it.
    const QString notAFolder = chosenFolder.filePath(QStringLiteral("试卷"));
    QVERIFY(writeFile(notAFolder, "not a folder"));
    ScriptedDialogs dialogs;
    dialogs.savePath = notAFolder + QStringLiteral("/paper.doc");
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/")));

    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("link-download"));
    DownloadRow* row = waitForFinishedRow(DownloadManager::of(site.profile())->window(),
                                          QStringLiteral("paper.doc"));
    QVERIFY2(row, "no finished download in the downloads window");
    QCOMPARE(row->progress().stage, DownloadProgress::Stage::Failed);
    QCOMPARE(statusOf(row), QStringLiteral("下载失败：无法创建文件夹 ") + notAFolder);
    QVERIFY(row->findChild<QPushButton*>(QStringLiteral("download-open-folder"))->isHidden());
    QCOMPARE(fileBytes(notAFolder), QByteArray("not a folder"));
    QCOMPARE(QDir(engineDownloads.path()).entryList(QDir::Files), QStringList());
}

void TestE2ePageRequests::downloadCutShortShowsWhy() {
    StalledDownload stalled(StallingServer::Then::Drop, 100000, 1000,
                            QStringLiteral("cut-short.zip"));
    QVERIFY(stalled.server.listen());
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));

    shell.mainBrowser()->Navigate(stalled.server.url());
    DownloadRow* row = waitForFinishedRow(DownloadManager::of(site.profile())->window(),
                                          QStringLiteral("cut-short.zip"));
    QVERIFY2(row, "no finished download in the downloads window");
    // The engine resumes it by itself a few times before it gives up.
    QTRY_VERIFY_WITH_TIMEOUT(stalled.server.requests() >= 2, 20000);
    int requests = 0;
    for (int second = 0; second < 30 && (requests != stalled.server.requests() || !hasEnded(row));
         ++second) {
        requests = stalled.server.requests();
        QTest::qWait(1000);
    }
    // However often, it is one download: asked for once, one row.
    QCOMPARE(stalled.dialogs.kinds(), QStringList{"save"});
    const QList<DownloadRow*> rows = DownloadManager::of(site.profile())->window()->rows();
    QCOMPARE(std::count_if(rows.cbegin(), rows.cend(),
                           [](const DownloadRow* r) {
                               return r->progress().fileName == QLatin1String("cut-short.zip");
                           }),
             1);
    QCOMPARE(row->progress().stage, DownloadProgress::Stage::Failed);
    QVERIFY(!row->progress().failure.isEmpty());
    QCOMPARE(statusOf(row), QStringLiteral("下载失败：") + row->progress().failure);
    // In the user's words, not the engine's English.
    for (const QChar c : row->progress().failure)
        QVERIFY2(!c.isLetter() || c.unicode() > 0x7f, qPrintable(row->progress().failure));
    QVERIFY(row->findChild<QPushButton*>(QStringLiteral("download-cancel"))->isHidden());
    QVERIFY(row->findChild<QPushButton*>(QStringLiteral("download-open-folder"))->isHidden());
    QVERIFY(!QFile::exists(stalled.dialogs.savePath));
}

void TestE2ePageRequests::runningDownloadCanBeCancelled() {
    StalledDownload stalled(StallingServer::Then::Hold, 100000, 25000, QStringLiteral("held.zip"));
    QVERIFY(stalled.server.listen());
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));

    shell.mainBrowser()->Navigate(stalled.server.url());
    DownloadsWindow* window = DownloadManager::of(site.profile())->window();
    QTRY_VERIFY_WITH_TIMEOUT(
        rowNamed(window, QStringLiteral("held.zip")) &&
            rowNamed(window, QStringLiteral("held.zip"))->progress().received == 25000,
        20000);
    DownloadRow* row = rowNamed(window, QStringLiteral("held.zip"));
    QCOMPARE(row->progress().stage, DownloadProgress::Stage::Running);
    QCOMPARE(row->progress().total, 100000);
    QCOMPARE(row->findChild<QProgressBar*>(QStringLiteral("download-progress"))->value(), 25);
    auto* cancel = row->findChild<QPushButton*>(QStringLiteral("download-cancel"));
    QVERIFY(cancel->isVisible());
    QVERIFY(row->findChild<QPushButton*>(QStringLiteral("download-open-folder"))->isHidden());

    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(row->progress().stage, DownloadProgress::Stage::Cancelled, 20000);
    QCOMPARE(statusOf(row), QStringLiteral("已取消"));
    QVERIFY(cancel->isHidden());
    QCOMPARE(stalled.server.requests(), 1);
    // The engine removes its partial file once the cancel has gone through.
    QTRY_COMPARE_WITH_TIMEOUT(
        QDir(stalled.folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList(), 20000);
}

void TestE2ePageRequests::uploadSendsTheChosenFile_data() {
    QTest::addColumn<QString>("fileName"); // empty: the user cancels the file dialog
    QTest::addColumn<QString>("answerElement");

    QTest::newRow("a paper is chosen") << "期中试卷（修订）.pdf"
                                       << "upload-received-name";
    QTest::newRow("the file dialog is cancelled") << ""
                                                  << "upload-error";
}

void TestE2ePageRequests::uploadSendsTheChosenFile() {
    QFETCH(QString, fileName);
    QFETCH(QString, answerElement);

    // Bytes a careless multipart writer or reader would spoil: every byte value, line breaks
    // and something that looks like a boundary.
    QByteArray content("%PDF-1.4\r\n--\r\n------WebKitFormBoundary\r\n");
    for (int byte = 0; byte < 256; ++byte)
        content.append(char(byte));
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    if (!fileName.isEmpty()) {
        QVERIFY(writeFile(folder.filePath(fileName), content));
        dialogs.files = {folder.filePath(fileName)};
    }
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/upload.html")));
    ShellFixture::runJavaScript(
        main, QStringLiteral("document.getElementById('upload-title').value = '第一次月考'"));

    ShellFixture::clickElement(main, QStringLiteral("upload-file"));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.kinds(), QStringList{"files"}, 20000);
    QCOMPARE(dialogs.calls.first().mode, QWebEnginePage::FileSelectOpen);
    QCOMPARE(dialogs.calls.first().accepted, (QStringList{".doc", ".docx", ".pdf", ".zip"}));
    QCOMPARE(dialogs.calls.first().parent, main->view());
    QCOMPARE(ShellFixture::waitForScriptValue(
                 main, QStringLiteral("document.getElementById('upload-file').files.length"),
                 fileName.isEmpty() ? 0 : 1)
                 .toInt(),
             fileName.isEmpty() ? 0 : 1);

    QVERIFY(ShellFixture::loadAndWait(
        main, [&] { ShellFixture::clickElement(main, QStringLiteral("upload-submit")); }));
    const auto post = shell.waitForRequest([](const RecordedRequest& r) {
        return r.method == "POST" && r.path == "/quillnet/upload";
    });
    QVERIFY(post);
    const auto parts = parseMultipartForm(post->header("Content-Type"), post->body);
    QVERIFY2(parts, post->body.left(400).constData());
    const FormPart* title = formPart(*parts, QStringLiteral("title"));
    QVERIFY(title);
    QCOMPARE(QString::fromUtf8(title->data), QStringLiteral("第一次月考"));
    const FormPart* paper = formPart(*parts, QStringLiteral("paper"));
    QVERIFY(paper && paper->isFile());
    QCOMPARE(paper->fileName, fileName);
    QCOMPARE(paper->data, fileName.isEmpty() ? QByteArray() : content);

    QVERIFY(!textOf(main, answerElement).isEmpty());
    if (!fileName.isEmpty()) {
        QCOMPARE(textOf(main, QStringLiteral("upload-received-name")), fileName);
        QCOMPARE(textOf(main, QStringLiteral("upload-received-size")),
                 QStringLiteral("%1 字节").arg(content.size()));
    }
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePageRequests::httpLogin_data() {
    QTest::addColumn<QStringList>("answers"); // "user:password" in turn, then cancel
    QTest::addColumn<QList<QByteArray>>("authorizations");
    QTest::addColumn<QString>("shownElement");

    QTest::newRow("the teacher signs in")
        << QStringList{"teacher:demo"} << QList<QByteArray>{basic("teacher:demo")}
        << "teacher-user";
    QTest::newRow("cancelled: the server's refusal is shown")
        << QStringList{} << QList<QByteArray>{} << "teacher-denied";
    QTest::newRow("wrong password, asked again, then cancelled")
        << QStringList{"teacher:wrong"} << QList<QByteArray>{basic("teacher:wrong")}
        << "teacher-denied";
}

void TestE2ePageRequests::httpLogin() {
    QFETCH(QStringList, answers);
    QFETCH(QList<QByteArray>, authorizations);
    QFETCH(QString, shownElement);

    ScriptedDialogs dialogs;
    for (const QString& answer : answers)
        dialogs.credentials << Credentials{answer.section(':', 0, 0), answer.section(':', 1)};
    // The engine keeps a login for the rest of the session, per site: every case gets a site of
    // its own (a new port), so no case sees another's login.
    DemoServer ownSite;
    QVERIFY2(ownSite.listen() != 0, qPrintable(ownSite.errorString()));
    ShellFixture shell(site.profile(), ownSite);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    ownSite.clearRequests();

    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/teacher/")));
    QVERIFY2(!textOf(main, shownElement).isEmpty(), qPrintable(main->page()->title()));

    // Every answer was sent, and the user was asked once more after each refused one.
    QList<QByteArray> sent;
    for (const RecordedRequest& request : ownSite.requests()) {
        if (request.path == QLatin1String("/quillnet/teacher/") &&
            !request.header("Authorization").isEmpty())
            sent << request.header("Authorization");
    }
    QCOMPARE(sent, authorizations);
    const bool signedIn = shownElement == QLatin1String("teacher-user");
    const qsizetype asked = answers.size() + (signedIn ? 0 : 1);
    QCOMPARE(dialogs.calls.size(), asked);
    for (const ScriptedDialogs::Call& call : dialogs.calls) {
        QCOMPARE(call.kind, QStringLiteral("credentials"));
        QCOMPARE(call.text, QStringLiteral("澜屿题库教师后台"));
        QCOMPARE(call.detail, shell.siteUrl(QStringLiteral("/quillnet/teacher/")));
        QCOMPARE(call.parent, main->view());
    }
    if (signedIn)
        QCOMPARE(textOf(main, shownElement), QStringLiteral("teacher"));
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePageRequests::javaScriptDialogs_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QVariant>("name"); // the prompt's answer; none: cancelled
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("status"); // what the page says when it did not hand in

    QTest::newRow("confirm refused")
        << false << QVariant() << QStringList{"confirm"} << "已取消交卷，可以继续作答。";
    QTest::newRow("prompt cancelled")
        << true << QVariant() << QStringList{"confirm", "prompt"} << "未填写考生姓名，未交卷。";
    QTest::newRow("handed in") << true << QVariant(QStringLiteral("李明"))
                               << QStringList{"confirm", "prompt", "alert"} << "";
}

void TestE2ePageRequests::javaScriptDialogs() {
    QFETCH(bool, confirmed);
    QFETCH(QVariant, name);
    QFETCH(QStringList, asked);
    QFETCH(QString, status);

    ScriptedDialogs dialogs;
    dialogs.confirmAnswer = confirmed;
    if (name.isValid())
        dialogs.promptAnswer = name.toString();
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/exam.html")));
    const QString examTitle = main->page()->title();
    QCOMPARE(examTitle, QStringLiteral("在线测验 - 澜屿题库"));
    // One right answer (101: B) and one wrong (102: A).
    ShellFixture::runJavaScript(
        main,
        QStringLiteral("document.querySelector('input[name=q101][value=B]').checked = true;"
                       "document.querySelector('input[name=q102][value=A]').checked = true;"));
    site.server.clearRequests();

    ShellFixture::clickElement(main, QStringLiteral("exam-submit"));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.kinds(), asked, 20000);
    QCOMPARE(dialogs.calls.at(0).caption, examTitle);
    QCOMPARE(dialogs.calls.at(0).text, QStringLiteral("确定交卷吗？交卷后将不能修改答案。"));
    if (asked.size() > 1) {
        QCOMPARE(dialogs.calls.at(1).caption, examTitle);
        QCOMPARE(dialogs.calls.at(1).text, QStringLiteral("请输入考生姓名："));
        QCOMPARE(dialogs.calls.at(1).detail, QString(""));
    }
    for (const ScriptedDialogs::Call& call : dialogs.calls)
        QCOMPARE(call.parent, main->view());

    if (!status.isEmpty()) {
        // The page decided before it would have sent anything.
        QCOMPARE(
            ShellFixture::waitForScriptValue(
                main, QStringLiteral("document.getElementById('exam-status').textContent"), status)
                .toString(),
            status);
        for (const RecordedRequest& request : site.server.requests())
            QVERIFY2(request.method != "POST", qPrintable(request.path));
        return;
    }
    const auto post = shell.waitForRequest(
        [](const RecordedRequest& r) { return r.method == "POST" && r.path == "/quillnet/exam"; });
    QVERIFY(post);
    const FormFieldList fields = parseFormFields(post->body);
    QCOMPARE(formField(fields, QStringLiteral("student")), name.toString());
    QCOMPARE(formField(fields, QStringLiteral("q101")), QStringLiteral("B"));
    // The result page announces the score, captioned with its own title.
    const ScriptedDialogs::Call& alert = dialogs.calls.at(2);
    QCOMPARE(alert.caption, QStringLiteral("交卷成功 - 澜屿题库"));
    QCOMPARE(alert.text, QStringLiteral("交卷成功！考生：李明，得分：4 分。"));
    QCOMPARE(textOf(main, QStringLiteral("exam-student")), QStringLiteral("李明"));
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePageRequests::permissionRequestsAreDenied_data() {
    QTest::addColumn<QString>("feature");
    QTest::newRow("notifications") << "notifications";
    QTest::newRow("location") << "geolocation";
    QTest::newRow("camera") << "camera";
}

void TestE2ePageRequests::permissionRequestsAreDenied() {
    QFETCH(QString, feature);
    ScriptedDialogs dialogs;
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/notice.html")));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSignalSpy asked(main->page(), &QWebEnginePage::permissionRequested);
#else
    QSignalSpy asked(main->page(), &QWebEnginePage::featurePermissionRequested);
#endif
    site.server.clearRequests();

    ShellFixture::clickElement(main, QStringLiteral("ask-") + feature);
    const auto report = shell.waitForRequest([&](const RecordedRequest& r) {
        return r.path == "/quillnet/beacon" && r.query.startsWith("permission=" + feature);
    });
    QVERIFY2(report, "the page reported no outcome");
    QCOMPARE(report->query, QStringLiteral("permission=%1&outcome=denied").arg(feature));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(
        ShellFixture::runJavaScript(
            main, QStringLiteral("document.getElementById('permission-result').dataset.outcome"))
            .toString(),
        QStringLiteral("denied"));
    QVERIFY(dialogs.calls.isEmpty());
    QVERIFY(shell.errors.isEmpty());
}

void TestE2ePageRequests::untrustedCertificateIsRefused() {
    SelfSignedServer https;
    const QString failure = https.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/quillnet/").arg(https.port()));

    // The server does answer a client that trusts its certificate.
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates({https.certificate});
        request.setSslConfiguration(tls);
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(https.requestedPaths(), QList<QString>{"/quillnet/"});
    }

    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QList<QWebEngineCertificateError> refused;
    connect(main->page(), &QWebEnginePage::certificateError, this,
            [&](const QWebEngineCertificateError& error) { refused << error; });
    QSignalSpy finished(main->page(), &QWebEnginePage::loadFinished);
    main->Navigate(url.toString());
    QVERIFY(finished.wait(20000) || !finished.isEmpty());

    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().url(), url);
    QCOMPARE(refused.first().type(), QWebEngineCertificateError::CertificateAuthorityInvalid);
    // Nothing went over the refused connection.
    QCOMPARE(https.requestedPaths(), QList<QString>{"/quillnet/"});
    QVERIFY(shell.errors.isEmpty());
}

TIKU_E2E_MAIN(TestE2ePageRequests)
#include "tst_e2e_page_requests.moc"
