// SPDX-License-Identifier: MIT
// The print header and footer in the per-user store, across the window's life.
#include "FormFixture.h"
#include "app/ShellError.h"
#include "printing/HiveFile.h"
#include "printing/PageSetupWriter.h"
#include "printing/Registry.h"
#include "ui/controls/StatusBar.h"
#include "ui_Unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kHeader = QStringLiteral("&w&b页码，&p/&P");
const QString kFooter = QStringLiteral("&u&b&d");
const QString kGroup = QStringLiteral("SoftWare/Microsoft/Internet Explorer/PageSetup");

QSettings hive() {
    return QSettings(Registry::hivePath(), QSettings::IniFormat);
}

QString valueIn(const QString& group, const QString& name) {
    QSettings s(Registry::hivePath(), QSettings::IniFormat);
    s.beginGroup(group);
    return s.value(name, QStringLiteral("<absent>")).toString();
}

// Every spelling of the page-setup key that holds values in the store.
QStringList pageSetupKeysInStore() {
    QStringList groups;
    for (const QString& key : hive().allKeys()) {
        const QString group = key.section(QLatin1Char('/'), 0, -2);
        if (group.compare(kGroup, Qt::CaseInsensitive) == 0 && !groups.contains(group))
            groups << group;
    }
    return groups;
}

// Replaces the store by a directory of the same name: nothing can be written there, even by root.
void makeStoreUnwritable() {
    QFile::remove(Registry::hivePath());
    QVERIFY(QDir().mkpath(Registry::hivePath()));
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const QString& name) {
    return QStringLiteral(TIKU_PAGESETUP_FIXTURES "/") + name;
}

// What the process writes to standard error while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_file.open();
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QString text() {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Ways a store that was written at start-up stops taking writes; each says what the system
// answers. Returns why it cannot be made here, or an empty string once it is made.
// Whether `path` is where a file system is mounted, as this process's mount table has it.
bool isMountPoint(const QByteArray& path) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().split(' ');
        if (fields.size() > 4 && fields.at(4) == path)
            return true;
    }
    return false;
}

QString breakStore(const QString& how) {
    const QString path = Registry::hivePath();
    if (how == QLatin1String("directory")) {
        QFile::remove(path);
        return QDir().mkpath(path) ? QString() : QStringLiteral("mkpath failed");
    }
    if (how == QLatin1String("immutable")) {
        if (::geteuid() != 0)
            return QStringLiteral("only root may make a file immutable");
        QProcess chattr;
        chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), path});
        if (!chattr.waitForFinished() || chattr.exitCode() != 0)
            return QStringLiteral("chattr +i is not available on this file system");
        return {};
    }
    if (how == QLatin1String("read-only folder")) {
        if (::geteuid() == 0)
            return QStringLiteral("root writes into read-only folders");
        QFile::setPermissions(QFileInfo(path).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return {};
    }
    if (how == QLatin1String("full disk")) {
        // A tiny file system of this test's own, in a mount namespace of its own, filled up.
        const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
        const QByteArray old = contentsOf(path);
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of its own here (%1; needs CAP_SYS_ADMIN)")
                .arg(qt_error_string(errno));
        // Without this the small file system would show in every other namespace too.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            const int error = errno;
            if (error == EINVAL && !isMountPoint("/"))
                return QStringLiteral("the root is no mount point here (a chroot): its mounts "
                                      "cannot be made private, and a mount would show outside");
            return QStringLiteral("cannot make the mounts private (%1)")
                .arg(qt_error_string(error));
        }
        if (::mount("tiku-full", folder.constData(), "tmpfs", 0, "size=64k") != 0)
            return QStringLiteral("cannot mount a small file system (%1)")
                .arg(qt_error_string(errno));
        QFile store(path);
        if (!store.open(QIODevice::WriteOnly) || store.write(old) != old.size() || !store.flush())
            return QStringLiteral("could not copy the store onto the small file system");
        store.close();
        QFile filler(QFileInfo(path).absolutePath() + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return QStringLiteral("could not fill the small file system");
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        return {};
    }
    return QStringLiteral("unknown way");
}

void repairStore(const QString& how) {
    const QString path = Registry::hivePath();
    if (how == QLatin1String("immutable"))
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    else if (how == QLatin1String("read-only folder"))
        QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner |
                                                                  QFileDevice::WriteOwner |
                                                                  QFileDevice::ExeOwner);
    else if (how == QLatin1String("full disk"))
        ::umount2(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), MNT_DETACH);
}

// While it lives, no file this process writes may grow beyond `bytes`: a write past it fails
// (and raises no signal), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(bytes);
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    void (*m_oldHandler)(int);
    rlimit m_old{};
    bool m_set = false;
};

// Set in a run of this test as a child of itself (see inAChildRun).
constexpr char kChildRunVariable[] = "TIKU_PAGESETUP_CHILD_RUN";

// Runs the current test row again in a child process and waits for it; for a row that changes
// its own process (its mounts), so the rows after it run as they would alone. Returns the child's
// output; `passed` and `skipped` say how it ended.
QString inAChildRun(bool& passed, bool& skipped) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildRunVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(':') +
                 QString::fromLatin1(QTest::currentDataTag())});
    const bool finished = child.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    skipped = passed && output.contains(QLatin1String("\nSKIP   : "));
    return output;
}

// The reason a child run gave for skipping, without the test's name before it.
QString skipReason(const QString& childOutput) {
    const QString line =
        childOutput.section(QStringLiteral("\nSKIP   : "), 1).section(QLatin1Char('\n'), 0, 0);
    return line.section(QStringLiteral(") "), 1);
}

QByteArray fileBytesOfStore() {
    QFile file(Registry::hivePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPageSetup : public QObject {
    Q_OBJECT
private slots:
    void blankWhileOpenFixedAfterClose_data();
    void blankWhileOpenFixedAfterClose();
    void writingAnUnchangedValueChangesNothing();
    void failureAtCreationSkipsTheMainTab();
    void failureAtCloseKeepsTheWindowOpen();
    void aSecondCloseAfterTheFailureCloses_data();
    void aSecondCloseAfterTheFailureCloses();
    void linesQSettingsCannotKeepAreSavedBeforeTheFirstRewrite_data();
    void linesQSettingsCannotKeepAreSavedBeforeTheFirstRewrite();
    void anEarlierCopyIsNeverOverwritten();
    void aFileThatCannotBeReplacedIsNeitherCopiedNorRewritten();
    void aReadOnlyStoreGetsNoCopyAtAll();
    void anIdenticalCopyIsNotMadeAgain();
    void aFullTemporaryFolderDoesNotFailAWrite();
    void aRefusedWriteOfUnreadableBytesLeavesNoEmptyFile();
    void failureOfTheFooterAloneAtCloseKeepsTheWindowOpen();
};

void TestPageSetup::blankWhileOpenFixedAfterClose_data() {
    QTest::addColumn<QString>("existingGroup");
    QTest::addColumn<QString>("existingHeader");
    QTest::addColumn<QString>("existingFooter");
    QTest::newRow("no key at all") << ""
                                   << ""
                                   << "";
    QTest::newRow("user's own header and footer") << kGroup << "&b&d"
                                                  << "my footer";
    QTest::newRow("key spelled in another case") << "software/microsoft/INTERNET EXPLORER/pagesetup"
                                                 << "x"
                                                 << "y";
    QTest::newRow("already the fixed values") << kGroup << kHeader << kFooter;
}

void TestPageSetup::blankWhileOpenFixedAfterClose() {
    QFETCH(QString, existingGroup);
    QFETCH(QString, existingHeader);
    QFETCH(QString, existingFooter);
    const QString group = existingGroup.isEmpty() ? kGroup : existingGroup;
    FormFixture f(QStringLiteral("qb.test"), QStringLiteral("scan.test"), [&] {
        if (existingGroup.isEmpty())
            return;
        QSettings s = hive();
        s.beginGroup(existingGroup);
        s.setValue(QStringLiteral("header"), existingHeader);
        s.setValue(QStringLiteral("footer"), existingFooter);
        s.setValue(QStringLiteral("margin_top"), QStringLiteral("0.75")); // a neighbour
        s.endGroup();
        s.setValue(QStringLiteral("Other/key"), QStringLiteral("kept"));
    });
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(valueIn(group, QStringLiteral("header")), QString());
    QCOMPARE(valueIn(group, QStringLiteral("footer")), QString());

    f.form->show();
    QVERIFY(f.closeWindow());
    QCOMPARE(valueIn(group, QStringLiteral("header")), kHeader);
    QCOMPARE(valueIn(group, QStringLiteral("footer")), kFooter);
    // As the file holds them for whoever reads the store: the header's comma is the full-width
    // U+FF0C (EF BC 8C in UTF-8), which an INI reader never takes for a list separator.
    const QByteArray stored = fileBytesOfStore().toLower();
    QVERIFY2(stored.contains("pagesetup\\header=&w&b\xe9\xa1\xb5\xe7\xa0\x81\xef\xbc\x8c&p/&p\n"),
             stored.constData());
    QVERIFY2(stored.contains("pagesetup\\footer=&u&b&d\n"), stored.constData());
    // One key, whatever its case; nothing else in the store changed.
    QCOMPARE(pageSetupKeysInStore(), QStringList{group});
    if (!existingGroup.isEmpty()) {
        QCOMPARE(valueIn(group, QStringLiteral("margin_top")), QStringLiteral("0.75"));
        QCOMPARE(valueIn(QStringLiteral("Other"), QStringLiteral("key")), QStringLiteral("kept"));
    }
}

void TestPageSetup::writingAnUnchangedValueChangesNothing() {
    FormFixture f;
    PageSetupWriter(QStringLiteral("header"), kHeader);
    QFile file(Registry::hivePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    PageSetupWriter(QStringLiteral("header"), kHeader);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(valueIn(kGroup, QStringLiteral("header")), kHeader);
}

void TestPageSetup::failureAtCreationSkipsTheMainTab() {
    FormFixture f(QStringLiteral("qb.test"), QStringLiteral("scan.test"),
                  [] { makeStoreUnwritable(); });
    // The header failed, so the footer was not tried and the rest of creation was skipped.
    QCOMPARE(f.errors, QStringList{"Failed to set data for 'header'"});
    QCOMPARE(f.pages()->PageCount(), 0);
    QCOMPARE(f.form->controls().StatusBar1->panelWidth(0), 300);
    f.form->show();
    QVERIFY(f.form->isVisible());
}

void TestPageSetup::failureAtCloseKeepsTheWindowOpen() {
    FormFixture f;
    f.form->show();
    QVERIFY(f.errors.isEmpty());
    makeStoreUnwritable();
    QVERIFY(!f.closeWindow());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.errors, QStringList{"Failed to set data for 'header'"});
    // Once the store can be written again, closing works and restores both values.
    QVERIFY(QDir(Registry::hivePath()).removeRecursively());
    QVERIFY(f.closeWindow());
    QCOMPARE(valueIn(kGroup, QStringLiteral("header")), kHeader);
    QCOMPARE(valueIn(kGroup, QStringLiteral("footer")), kFooter);
}

void TestPageSetup::aSecondCloseAfterTheFailureCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in its place") << "directory" << qt_error_string(EISDIR);
    QTest::newRow("immutable file") << "immutable" << qt_error_string(EPERM);
    QTest::newRow("read-only folder") << "read-only folder" << qt_error_string(EACCES);
    QTest::newRow("full disk") << "full disk" << qt_error_string(ENOSPC);
}

void TestPageSetup::aSecondCloseAfterTheFailureCloses() {
    QFETCH(QString, how);
    QFETCH(QString, reason);
    // The full disk is a file system mounted in a mount namespace of the process's own.
    if (how == QLatin1String("full disk") && !qEnvironmentVariableIsSet(kChildRunVariable)) {
        bool passed = false;
        bool skipped = false;
        const QString output = inAChildRun(passed, skipped);
        if (skipped)
            QSKIP(qPrintable(skipReason(output)));
        QVERIFY2(passed, qPrintable(output));
        return;
    }
    FormFixture f;
    QStringList details;
    Application::setExceptionReporter(
        [&](const QString&, const QString& text, const QString& detail) {
            f.errors << text;
            details << detail;
        });
    f.form->show();
    QVERIFY(f.errors.isEmpty());
    if (const QString why = breakStore(how); !why.isEmpty())
        QSKIP(qPrintable(why));
    StderrCapture stderrText;
    const bool closedFirst = f.closeWindow();
    const bool visibleAfterFirst = f.form->isVisible();
    const bool closedSecond = f.closeWindow();
    const QString written = stderrText.text();
    repairStore(how);

    QVERIFY(!closedFirst);
    QVERIFY(visibleAfterFirst);
    QVERIFY(closedSecond);
    QVERIFY(!f.form->isVisible());
    // The box keeps its text; the file and the system's reason are in its details.
    QCOMPARE(f.errors.value(0), QStringLiteral("Failed to set data for 'header'"));
    const QString folder = QDir::toNativeSeparators(QFileInfo(Registry::hivePath()).absolutePath());
    QVERIFY2(details.value(0).contains(reason), qPrintable(details.value(0)));
    QVERIFY2(details.value(0).contains(folder), qPrintable(details.value(0)));
    QVERIFY2(written.contains(QStringLiteral("Failed to set data for 'header'")),
             qPrintable(written));
    QVERIFY2(written.contains(details.value(0)), qPrintable(written));
}

void TestPageSetup::linesQSettingsCannotKeepAreSavedBeforeTheFirstRewrite_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("copied");
    QTest::newRow("a # comment") << "hash-comment.ini" << true;
    QTest::newRow("a line without =") << "line-without-equals.ini" << true;
    QTest::newRow("a ; comment") << "semicolon-comment.ini" << true;
    QTest::newRow("a ; comment after a value") << "inline-comment.ini" << true;
    QTest::newRow("nothing to lose") << "clean.ini" << false;
}

void TestPageSetup::linesQSettingsCannotKeepAreSavedBeforeTheFirstRewrite() {
    QFETCH(QString, file);
    QFETCH(bool, copied);
    const QByteArray original = contentsOf(fixture(file));
    QVERIFY(!original.isEmpty());
    FormFixture f(QStringLiteral("qb.test"), QStringLiteral("scan.test"), [&] {
        QVERIFY(QDir().mkpath(QFileInfo(Registry::hivePath()).absolutePath()));
        QVERIFY(QFile::copy(fixture(file), Registry::hivePath()));
    });
    // The writes succeeded: no box, and the main tab opened.
    QCOMPARE(f.errors, QStringList());
    QCOMPARE(f.pageNames(), QStringList{"jasfirst"});
    QCOMPARE(valueIn(kGroup, QStringLiteral("header")), QString());
    QCOMPARE(valueIn(kGroup, QStringLiteral("footer")), QString());
    QCOMPARE(valueIn(kGroup, QStringLiteral("margin_top")), QStringLiteral("0.75"));
    QCOMPARE(valueIn(QStringLiteral("Other"), QStringLiteral("key")), QStringLiteral("kept"));

    const QString copy = Registry::hivePath() + QStringLiteral(".bak");
    QCOMPARE(QFileInfo::exists(copy), copied);
    if (copied)
        QCOMPARE(contentsOf(copy), original);
    f.form->show();
    QVERIFY(f.closeWindow());
    QCOMPARE(f.errors, QStringList());
    QCOMPARE(valueIn(kGroup, QStringLiteral("header")), kHeader);
    // Only the first rewrite needed a copy.
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".1")));
}

void TestPageSetup::anEarlierCopyIsNeverOverwritten() {
    FormFixture f(QStringLiteral("qb.test"), QStringLiteral("scan.test"), [&] {
        QVERIFY(QDir().mkpath(QFileInfo(Registry::hivePath()).absolutePath()));
        QVERIFY(QFile::copy(fixture(QStringLiteral("hash-comment.ini")), Registry::hivePath()));
    });
    const QString copy = Registry::hivePath() + QStringLiteral(".bak");
    QCOMPARE(contentsOf(copy), contentsOf(fixture(QStringLiteral("hash-comment.ini"))));
    // The file is edited by hand again while the window is open.
    const QByteArray edited = contentsOf(Registry::hivePath()) + "; remember the A3 tray\n";
    {
        QFile store(Registry::hivePath());
        QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        store.write(edited);
    }
    f.form->show();
    QVERIFY(f.closeWindow());
    QCOMPARE(contentsOf(copy), contentsOf(fixture(QStringLiteral("hash-comment.ini"))));
    QCOMPARE(contentsOf(copy + QStringLiteral(".1")), edited);
    QCOMPARE(valueIn(kGroup, QStringLiteral("header")), kHeader);
}

// No new file can be made in the folder: neither a copy nor the rewritten store, so no copy is
// tried and the box says why the store cannot be written.
void TestPageSetup::aFileThatCannotBeReplacedIsNeitherCopiedNorRewritten() {
    FormFixture f;
    f.form->show();
    const QString folder = QFileInfo(Registry::hivePath()).absolutePath();
    const QByteArray edited = contentsOf(Registry::hivePath()) + "# the lab printer's margins\n";
    {
        QFile store(Registry::hivePath());
        QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        store.write(edited);
    }
    if (::geteuid() != 0)
        QSKIP("only root may make a folder immutable");
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        QSKIP("chattr +i is not available on this file system");
    QStringList details;
    Application::setExceptionReporter(
        [&](const QString&, const QString& text, const QString& detail) {
            f.errors << text;
            details << detail;
        });
    const bool closed = f.closeWindow();
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QVERIFY(!closed);
    QCOMPARE(f.errors, QStringList{"Failed to set data for 'header'"});
    QVERIFY2(details.value(0).contains(QDir::toNativeSeparators(folder)) &&
                 details.value(0).contains(qt_error_string(EPERM)),
             qPrintable(details.value(0)));
    QVERIFY(!QFileInfo::exists(Registry::hivePath() + QStringLiteral(".bak")));
    QCOMPARE(contentsOf(Registry::hivePath()), edited);
}

namespace {

QStringList copiesBesideTheStore() {
    const QFileInfo store(Registry::hivePath());
    return QDir(store.absolutePath())
        .entryList({store.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// A store that cannot be written, with a comment in it: write after write fails (as start after
// start would), and none leaves a copy behind.
void TestPageSetup::aReadOnlyStoreGetsNoCopyAtAll() {
    FormFixture f;
    QVERIFY(QFile::remove(Registry::hivePath()));
    QVERIFY(QFile::copy(fixture(QStringLiteral("hash-comment.ini")), Registry::hivePath()));
    if (::geteuid() != 0)
        QFile::setPermissions(Registry::hivePath(), QFileDevice::ReadOwner);
    else if (QProcess::execute(QStringLiteral("chattr"),
                               {QStringLiteral("+i"), Registry::hivePath()}) != 0)
        QSKIP("chattr +i is not available on this file system");
    int failures = 0;
    for (int write = 0; write < 3; ++write) {
        try {
            PageSetupWriter(QStringLiteral("header"), QStringLiteral("第 %1 次").arg(write));
        } catch (const ShellError&) {
            ++failures;
        }
    }
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), Registry::hivePath()});
    QCOMPARE(failures, 3);
    QCOMPARE(copiesBesideTheStore(), QStringList());
}

// The same lines to lose, write after write (the store's comment is put back by hand in between):
// the copy made the first time is enough.
void TestPageSetup::anIdenticalCopyIsNotMadeAgain() {
    FormFixture f;
    const QByteArray original = contentsOf(fixture(QStringLiteral("semicolon-comment.ini")));
    for (int write = 0; write < 3; ++write) {
        QVERIFY(QFile::remove(Registry::hivePath()));
        QVERIFY(
            QFile::copy(fixture(QStringLiteral("semicolon-comment.ini")), Registry::hivePath()));
        PageSetupWriter(QStringLiteral("header"), QStringLiteral("第 %1 次").arg(write));
        QCOMPARE(valueIn(kGroup, QStringLiteral("header")), QStringLiteral("第 %1 次").arg(write));
    }
    QCOMPARE(copiesBesideTheStore(), QStringList{"HKEY_CURRENT_USER.ini.bak"});
    QCOMPARE(contentsOf(Registry::hivePath() + QStringLiteral(".bak")), original);
}

// The read-back check needs no temporary folder: one that takes no file fails no write.
void TestPageSetup::aFullTemporaryFolderDoesNotFailAWrite() {
    FormFixture f;
    f.form->show();
    const QByteArray oldTemp = qgetenv("TMPDIR");
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    const bool closed = f.closeWindow();
    qputenv("TMPDIR", oldTemp);
    QVERIFY(closed);
    QCOMPARE(f.errors, QStringList());
    QCOMPARE(valueIn(kGroup, QStringLiteral("header")), kHeader);
    QCOMPARE(valueIn(kGroup, QStringLiteral("footer")), kFooter);
    // The check's copy beside the store is gone again.
    QCOMPARE(copiesBesideTheStore(), QStringList());
}

// The old bytes could not be read before a write that is then cut short: nothing is put back,
// least of all an empty file.
void TestPageSetup::aRefusedWriteOfUnreadableBytesLeavesNoEmptyFile() {
    const std::optional<QByteArray> unreadable;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[a]\nb=cut sh");
    }
    HiveFile::putBack(path, unreadable, true);
    QCOMPARE(contentsOf(path), QByteArray("[a]\nb=cut sh"));
    HiveFile::putBack(path, QByteArray("[a]\nb=old\n"), true);
    QCOMPARE(contentsOf(path), QByteArray("[a]\nb=old\n"));
    // A store that was not there before goes again.
    HiveFile::putBack(path, QByteArray(), false);
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
}

void TestPageSetup::failureOfTheFooterAloneAtCloseKeepsTheWindowOpen() {
    FormFixture f;
    f.form->show();
    QVERIFY(f.errors.isEmpty());
    // The store's size with the header back and the footer still blank: a store that may grow
    // to that and no further takes the header's write and refuses the footer's.
    PageSetupWriter(QStringLiteral("header"), kHeader);
    const qint64 withHeaderOnly = QFileInfo(Registry::hivePath()).size();
    PageSetupWriter(QStringLiteral("header"), QString());
    QVERIFY(QFileInfo(Registry::hivePath()).size() < withHeaderOnly);
    {
        FileSizeLimit limit(withHeaderOnly);
        QVERIFY(limit.isSet());
        QVERIFY(!f.closeWindow());
    }
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.errors, QStringList{"Failed to set data for 'footer'"});
    QCOMPARE(valueIn(kGroup, QStringLiteral("header")), kHeader);
    QCOMPARE(valueIn(kGroup, QStringLiteral("footer")), QString());
    QVERIFY2(!fileBytesOfStore().contains("footer=&u&b&d"), fileBytesOfStore().constData());

    // Nothing of the refused write stays behind: the next close writes the footer, for real.
    QVERIFY(f.closeWindow());
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(fileBytesOfStore().toLower().contains("pagesetup\\footer=&u&b&d\n"),
             fileBytesOfStore().constData());
}

QTEST_MAIN(TestPageSetup)
#include "tst_pagesetup.moc"
