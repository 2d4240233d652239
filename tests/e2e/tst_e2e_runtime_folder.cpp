// SPDX-License-Identifier: MIT
// Where the shell program keeps its socket when the session's runtime folder is missing, unset,
// a link or another user's: always in a folder of the user's alone, where a second start still
// finds it; and a lock or socket of another user's is never used. Qt's words about the runtime
// folder reach the user.
#include "ShellStarts.h"
#include "demo/DemoServer.h"

#include <QDirIterator>
#include <QLockFile>
#include <QTest>
#include <optional>

namespace {

enum class Folder { Unset, Missing, Link, AnotherUsers, UnsetAndTakenByAnotherUser };

// Every socket under `folder` that is named as the shell names its own.
QStringList shellSocketsUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("tiku-shell-*")}, QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode))
            found << path;
    }
    return found;
}

bool isPrivateFolder(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

QString userName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

} // namespace

class TestE2eRuntimeFolder : public QObject {
    Q_OBJECT
private slots:
    void theSocketStaysInAPrivateFolder_data();
    void theSocketStaysInAPrivateFolder();
    void anotherUsersLockOrSocketIsNotUsed_data();
    void anotherUsersLockOrSocketIsNotUsed();
};

void TestE2eRuntimeFolder::theSocketStaysInAPrivateFolder_data() {
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QString>("qtSays"); // part of Qt's warning
    QTest::newRow("unset") << Folder::Unset << "XDG_RUNTIME_DIR not set";
    QTest::newRow("missing") << Folder::Missing << QString();
    QTest::newRow("a symbolic link") << Folder::Link << "symbolic link";
    QTest::newRow("another user's") << Folder::AnotherUsers << "not owned by";
    QTest::newRow("unset, Qt's fallback taken by another user who answers there")
        << Folder::UnsetAndTakenByAnotherUser << "not owned by";
}

void TestE2eRuntimeFolder::theSocketStaysInAPrivateFolder() {
    QFETCH(Folder, folder);
    QFETCH(QString, qtSays);
    const std::optional<uid_t> other = anotherUser();
    if ((folder == Folder::AnotherUsers || folder == Folder::UnsetAndTakenByAnotherUser) && !other)
        QSKIP(kNeedsAnotherUser);
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    QVERIFY(home.isValid());
    // Qt's fallback lies in the temporary folder, here one of the test's own.
    const QString temporary = home.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temporary));
    home.environment().insert(QStringLiteral("TMPDIR"), temporary);
    home.environment().insert(QStringLiteral("USER"), userName());
    const QString fallback = QDir(temporary).filePath(QStringLiteral("runtime-") + userName());
    QString refused; // a folder the socket must not be in
    std::unique_ptr<FakeShellSocket> impostor;
    switch (folder) {
    case Folder::Unset:
        home.environment().remove(QStringLiteral("XDG_RUNTIME_DIR"));
        break;
    case Folder::Missing:
        home.environment().insert(QStringLiteral("XDG_RUNTIME_DIR"),
                                  home.filePath(QStringLiteral("gone")));
        break;
    case Folder::Link:
        refused = home.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(home.runtimeFolder(), refused));
        home.environment().insert(QStringLiteral("XDG_RUNTIME_DIR"), refused);
        break;
    case Folder::AnotherUsers:
        refused = home.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkdir(refused));
        QVERIFY(
            QFile::setPermissions(refused, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(giveTo(refused, *other));
        home.environment().insert(QStringLiteral("XDG_RUNTIME_DIR"), refused);
        break;
    case Folder::UnsetAndTakenByAnotherUser:
        // Made before the user's first start, with a socket under the shell's name that answers
        // as a running shell would.
        refused = fallback;
        QVERIFY(QDir().mkdir(refused));
        QVERIFY(
            QFile::setPermissions(refused, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        impostor = std::make_unique<FakeShellSocket>(shellSocketIn(home, refused), false);
        QVERIFY(impostor->isListening());
        QVERIFY(giveTo(shellSocketIn(home, refused), *other));
        QVERIFY(giveTo(refused, *other));
        home.environment().remove(QStringLiteral("XDG_RUNTIME_DIR"));
        break;
    }

    const auto first = home.start();
    QVERIFY(QTest::qWaitFor(
        [&] { return startPageRequests(server) == 1 || first->state() == QProcess::NotRunning; },
        60000));
    const auto second = home.start();
    const bool secondEnded = second->waitForFinished(60000);
    const StartEnd secondEnd = endOf(*second);
    const bool firstRuns = first->state() == QProcess::Running;
    QStringList sockets = shellSocketsUnder(home.filePath(QString()));
    if (impostor)
        sockets.removeAll(shellSocketIn(home, refused));
    endShell(*first);
    const QString firstSaid = QString::fromUtf8(first->readAllStandardError());

    QVERIFY2(firstRuns, qPrintable(firstSaid));
    QVERIFY2(secondEnded && secondEnd.handedOver(), qPrintable(secondEnd.said));
    QCOMPARE(startPageRequests(server), 1);
    QCOMPARE(sockets.size(), 1);
    const QString socketFolder = QFileInfo(sockets.first()).path();
    QVERIFY2(isPrivateFolder(socketFolder), qPrintable(socketFolder));
    if (!refused.isEmpty())
        QVERIFY2(QFileInfo(socketFolder).canonicalFilePath() !=
                     QFileInfo(refused).canonicalFilePath(),
                 qPrintable(socketFolder));
    if (impostor)
        QCOMPARE(impostor->connections, 0);
    if (!qtSays.isEmpty())
        QVERIFY2(firstSaid.contains(qtSays), qPrintable(firstSaid));
}

void TestE2eRuntimeFolder::anotherUsersLockOrSocketIsNotUsed_data() {
    QTest::addColumn<bool>("socket"); // else the profile's lock
    QTest::newRow("the profile's lock") << false;
    QTest::newRow("the socket, answering as a shell") << true;
}

// Only root can put them in the user's own folders; as they are not the user's, the start
// neither trusts nor takes them over, and says which file is in the way.
void TestE2eRuntimeFolder::anotherUsersLockOrSocketIsNotUsed() {
    QFETCH(bool, socket);
    const std::optional<uid_t> other = anotherUser();
    if (!other)
        QSKIP(kNeedsAnotherUser);
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    QVERIFY(QDir().mkpath(profileFolder(home)));
    const QString socketPath = shellSocketIn(home, home.runtimeFolder());
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<FakeShellSocket> impostor;
    QString theirs;
    if (socket) {
        // Held by a program of the user's that is not the shell; the socket is another user's.
        lock = std::make_unique<QLockFile>(profileLock(home));
        QVERIFY(lock->tryLock(0));
        impostor = std::make_unique<FakeShellSocket>(socketPath, false);
        QVERIFY(impostor->isListening());
        theirs = socketPath;
    } else {
        theirs = profileLock(home);
        QFile left(theirs);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("1\ntiku-shell\n\n");
    }
    QVERIFY(giveTo(theirs, *other));

    const auto start = home.start();
    const bool ended = start->waitForFinished(60000);
    const StartEnd end = endOf(*start);
    endShell(*start);
    QVERIFY2(ended && end.status == 1, qPrintable(end.said));
    QVERIFY2(end.said.contains(theirs) && end.said.contains(QLatin1String("another user")),
             qPrintable(end.said));
    QCOMPARE(startPageRequests(server), 0);
    if (impostor)
        QCOMPARE(impostor->connections, 0);
}

QTEST_GUILESS_MAIN(TestE2eRuntimeFolder)
#include "tst_e2e_runtime_folder.moc"
