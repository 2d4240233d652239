// SPDX-License-Identifier: MIT
// The system's reasons for a failed file operation, said in Chinese.
#include "app/SystemReason.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

class TestSystemReason : public QObject {
    Q_OBJECT
private slots:
    void systemTextsAreSaidInChinese_data();
    void systemTextsAreSaidInChinese();
    void folderProblems();
};

void TestSystemReason::systemTextsAreSaidInChinese_data() {
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("disk full") << ENOSPC << "磁盘空间不足";
    QTest::newRow("no permission") << EACCES << "没有写入权限";
    QTest::newRow("read-only") << EROFS << "磁盘是只读的";
    QTest::newRow("the folder missing") << ENOENT << "文件夹不存在";
}

// As Qt passes them on, and as the C library words them.
void TestSystemReason::systemTextsAreSaidInChinese() {
    QFETCH(int, errorNumber);
    QFETCH(QString, chinese);
    QCOMPARE(SystemReason::chinese(errorNumber), chinese);
    QCOMPARE(SystemReason::chineseFor(qt_error_string(errorNumber), QStringLiteral("?")), chinese);
    QCOMPARE(SystemReason::chineseFor(QString::fromLocal8Bit(std::strerror(errorNumber)),
                                      QStringLiteral("?")),
             chinese);
    QCOMPARE(SystemReason::chineseFor(QStringLiteral("Something else"), QStringLiteral("?")),
             QStringLiteral("?"));
}

void TestSystemReason::folderProblems() {
    QTemporaryDir dir;
    QCOMPARE(SystemReason::folderProblem(dir.path(), 1), QString());
    QCOMPARE(SystemReason::folderProblem(dir.filePath(QStringLiteral("gone")), 1),
             QStringLiteral("文件夹不存在"));
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(SystemReason::folderProblem(file.fileName(), 1),
             QStringLiteral("路径中有一项不是文件夹"));
    // More than any disk holds.
    QCOMPARE(SystemReason::folderProblem(dir.path(), qint64(1) << 60),
             QStringLiteral("磁盘空间不足"));
}

QTEST_GUILESS_MAIN(TestSystemReason)
#include "tst_system_reason.moc"
