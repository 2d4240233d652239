// SPDX-License-Identifier: MIT
// The widgets behind the pages' own requests, without the engine: a download's row in every
// state, the downloads window, the upload dialog's filters and the login dialog.
#include "browser/CredentialsDialog.h"
#include "browser/FileFilters.h"
#include "browser/downloads/DownloadRow.h"
#include "browser/downloads/DownloadsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(DownloadProgress::Stage)

namespace {

template <class T> T* part(QWidget* widget, const char* name) {
    return widget->findChild<T*>(QLatin1String(name));
}

} // namespace

class TestPageDialogWidgets : public QObject {
    Q_OBJECT
private slots:
    void downloadRowShowsItsStage_data();
    void downloadRowShowsItsStage();
    void downloadRowButtonsAskForTheirAction();
    void downloadsWindowListsNewestFirst();
    void downloadsWindowSaysWhenAFolderCannotBeOpened();

    void uploadFilters_data();
    void uploadFilters();

    void credentialsDialogReturnsWhatWasTyped();
};

void TestPageDialogWidgets::downloadRowShowsItsStage_data() {
    QTest::addColumn<DownloadProgress::Stage>("stage");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("barMaximum"); // -1: no bar shown; 0: a busy bar
    QTest::addColumn<int>("barValue");   // of a bar with a maximum
    QTest::addColumn<bool>("canCancel");
    QTest::addColumn<bool>("canOpenFolder");

    using Stage = DownloadProgress::Stage;
    QTest::newRow("running, size known")
        << Stage::Running << qint64(25000) << qint64(100000) << ""
        << "正在下载 24.4 kB / 97.7 kB" << 100 << 25 << true << false;
    QTest::newRow("running, size unknown") << Stage::Running << qint64(3000) << qint64(-1) << ""
                                           << "正在下载 2.9 kB" << 0 << 0 << true << false;
    QTest::newRow("completed") << Stage::Completed << qint64(1351) << qint64(1351) << ""
                               << "已完成，1.3 kB，保存在 /tmp/试卷" << 100 << 100 << false << true;
    QTest::newRow("cancelled") << Stage::Cancelled << qint64(500) << qint64(1351) << ""
                               << "已取消" << -1 << 0 << false << false;
    QTest::newRow("failed") << Stage::Failed << qint64(500) << qint64(1351) << "Network error"
                            << "下载失败：Network error" << -1 << 0 << false << false;
    QTest::newRow("failed, no reason given") << Stage::Failed << qint64(0) << qint64(-1) << ""
                                             << "下载失败：原因不明" << -1 << 0 << false << false;
}

void TestPageDialogWidgets::downloadRowShowsItsStage() {
    QFETCH(DownloadProgress::Stage, stage);
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, failure);
    QFETCH(QString, status);
    QFETCH(int, barMaximum);
    QFETCH(int, barValue);
    QFETCH(bool, canCancel);
    QFETCH(bool, canOpenFolder);

    DownloadRow row;
    // Every case starts from a running download, as every real one does.
    row.setProgress({QStringLiteral("paper.doc"), QStringLiteral("/tmp/试卷"), 0, total,
                     DownloadProgress::Stage::Running, QString()});
    row.setProgress({QStringLiteral("paper.doc"), QStringLiteral("/tmp/试卷"), received, total,
                     stage, failure});

    QCOMPARE(part<QLabel>(&row, "download-name")->text(), QStringLiteral("paper.doc"));
    QCOMPARE(part<QLabel>(&row, "download-status")->text(), status);
    auto* bar = part<QProgressBar>(&row, "download-progress");
    QCOMPARE(bar->isHidden(), barMaximum < 0);
    if (barMaximum >= 0)
        QCOMPARE(bar->maximum(), barMaximum);
    if (barMaximum > 0)
        QCOMPARE(bar->value(), barValue);
    QCOMPARE(!part<QPushButton>(&row, "download-cancel")->isHidden(), canCancel);
    QCOMPARE(!part<QPushButton>(&row, "download-open-folder")->isHidden(), canOpenFolder);
}

void TestPageDialogWidgets::downloadRowButtonsAskForTheirAction() {
    DownloadRow row;
    row.show();
    QSignalSpy cancel(&row, &DownloadRow::cancelRequested);
    QSignalSpy openFolder(&row, &DownloadRow::openFolderRequested);
    row.setProgress({QStringLiteral("a.zip"), QStringLiteral("/srv/下载"), 10, 100,
                     DownloadProgress::Stage::Running, QString()});
    QTest::mouseClick(part<QPushButton>(&row, "download-cancel"), Qt::LeftButton);
    QCOMPARE(cancel.size(), 1);

    row.setProgress({QStringLiteral("a.zip"), QStringLiteral("/srv/下载"), 100, 100,
                     DownloadProgress::Stage::Completed, QString()});
    QTest::mouseClick(part<QPushButton>(&row, "download-open-folder"), Qt::LeftButton);
    QCOMPARE(openFolder.size(), 1);
    QCOMPARE(openFolder.first().first().toString(), QStringLiteral("/srv/下载"));
    QCOMPARE(cancel.size(), 1);
}

void TestPageDialogWidgets::downloadsWindowListsNewestFirst() {
    DownloadsWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("下载"));
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!window.testAttribute(Qt::WA_QuitOnClose));
    DownloadRow* first = window.addRow();
    DownloadRow* failed = window.addFailure(QStringLiteral("b.pdf"), QStringLiteral("/no/such"),
                                            QStringLiteral("无法创建文件夹 /no/such"));
    QCOMPARE(window.rows(), (QList<DownloadRow*>{failed, first}));
    QVERIFY(window.isVisible());
    QCOMPARE(failed->progress().stage, DownloadProgress::Stage::Failed);
    QCOMPARE(part<QLabel>(failed, "download-status")->text(),
             QStringLiteral("下载失败：无法创建文件夹 /no/such"));
}

void TestPageDialogWidgets::downloadsWindowSaysWhenAFolderCannotBeOpened() {
    DownloadsWindow window;
    QList<QUrl> asked;
    window.setFolderOpener([&](const QUrl& folder) {
        asked << folder;
        return false;
    });
    DownloadRow* row = window.addRow();
    row->setProgress({QStringLiteral("a.doc"), QStringLiteral("/tmp/卷"), 5, 5,
                      DownloadProgress::Stage::Completed, QString()});
    window.show();
    auto* note = part<QLabel>(row, "download-note");
    QVERIFY(note->isHidden());
    QTest::mouseClick(part<QPushButton>(row, "download-open-folder"), Qt::LeftButton);
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/卷"))});
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), QStringLiteral("无法打开文件夹 /tmp/卷：没有可用的文件管理器"));
}

void TestPageDialogWidgets::uploadFilters_data() {
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QStringList>("globs"); // in the first filter; none: only "all files"

    QTest::newRow("nothing named") << QStringList{} << QStringList{};
    QTest::newRow("extensions") << QStringList{".PDF", " .doc", ".zip"}
                                << QStringList{"*.pdf", "*.doc", "*.zip"};
    QTest::newRow("a MIME type") << QStringList{"application/pdf"} << QStringList{"*.pdf"};
    QTest::newRow("a family of types") << QStringList{"image/*"} << QStringList{"*.png", "*.jpg"};
    QTest::newRow("an unknown type") << QStringList{"application/x-no-such-type"} << QStringList{};
}

void TestPageDialogWidgets::uploadFilters() {
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, globs);

    const QStringList filters = uploadNameFilters(accepted);
    QCOMPARE(filters.last(), QStringLiteral("所有文件 (*)"));
    QCOMPARE(filters.size(), globs.isEmpty() ? 1 : 2);
    if (globs.isEmpty())
        return;
    const QString first = filters.first();
    QVERIFY2(first.startsWith(QStringLiteral("可上传的文件 (")) && first.endsWith(')'),
             qPrintable(first));
    const QStringList listed = first.mid(first.indexOf('(') + 1).chopped(1).split(' ');
    for (const QString& glob : globs)
        QVERIFY2(listed.contains(glob), qPrintable(glob + " missing from " + first));
    QCOMPARE(listed.size(), QSet<QString>(listed.begin(), listed.end()).size());
}

void TestPageDialogWidgets::credentialsDialogReturnsWhatWasTyped() {
    CredentialsDialog dialog(
        QUrl(QStringLiteral("http://teacher:x@127.0.0.1:8080/quillnet/teacher/")),
        QStringLiteral("澜屿题库教师后台"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("需要登录"));
    QCOMPARE(part<QLabel>(&dialog, "credentials-intro")->text(),
             QStringLiteral("http://127.0.0.1:8080 要求输入用户名和密码。"));
    QCOMPARE(part<QLabel>(&dialog, "credentials-realm")->text(),
             QStringLiteral("站点提示：澜屿题库教师后台"));
    auto* password = part<QLineEdit>(&dialog, "credentials-password");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // Key clicks only type ASCII; the name comes in as an input method would put it.
    part<QLineEdit>(&dialog, "credentials-user")->insert(QStringLiteral("王老师"));
    QTest::keyClicks(password, QStringLiteral("p&ss: word"));
    const Credentials typed = dialog.credentials();
    QCOMPARE(typed.user, QStringLiteral("王老师"));
    QCOMPARE(typed.password, QStringLiteral("p&ss: word"));
}

QTEST_MAIN(TestPageDialogWidgets)
#include "tst_page_dialog_widgets.moc"
