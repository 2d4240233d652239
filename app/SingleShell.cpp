// SPDX-License-Identifier: MIT
#include "app/SingleShell.h"

#include "app/RuntimeFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kForward = "forward\n";
const QByteArray kDone = "done\n";
// Between tries while the running shell's socket is not there yet.
constexpr int kRetryMs = 100;

QString profileFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absolutePath();
}

// The socket's name in `folder`: per profile folder.
QString socketNameIn(const QString& folder) {
    const QByteArray key =
        QCryptographicHash::hash(profileFolder().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QDir(folder).filePath(QStringLiteral("tiku-shell-%1").arg(QString::fromLatin1(key)));
}

// The socket's name in the user's private folder; empty, having said why, when there is none.
QString socketName() {
    const RuntimeFolder folder = RuntimeFolder::find();
    if (folder.path.isEmpty()) {
        QTextStream(stderr) << "tiku-shell: " << folder.problem << "\n";
        return {};
    }
    if (!folder.problem.isEmpty())
        QTextStream(stderr) << "tiku-shell: " << folder.problem << "; using " << folder.path
                            << " instead\n";
    return socketNameIn(folder.path);
}

// Whether the program at the other end of `socket` runs as this user: no one else may answer
// for the shell.
bool answeredByThisUser(const QLocalSocket& socket) {
#ifdef SO_PEERCRED
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           peer.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(int(socket.socketDescriptor()), &user, &group) == 0 && user == ::geteuid();
#endif
}

} // namespace

SingleShell::SingleShell(QObject* parent) : QObject(parent) {}

SingleShell::~SingleShell() = default;

SingleShell::Claim SingleShell::claim() {
    // The lock lies with the profile it keeps for one shell, whatever runtime folder a start
    // was given.
    const QString profile = profileFolder();
    QDir().mkpath(profile);
    if (const QString why = whyOthersCanWriteIn(profile); !why.isEmpty()) {
        QTextStream(stderr) << "tiku-shell: the profile folder " << profile << " " << why
                            << "; running without the check that only one tiku-shell runs on "
                               "it\n";
        return Claim::First;
    }
    const QString lockName = QDir(profile).filePath(QStringLiteral("tiku-shell.lock"));
    if (const QString why = whyNotOwnEntry(lockName, false); !why.isEmpty()) {
        m_reason = QStringLiteral("%1 %2; it is not used").arg(lockName, why);
        return Claim::Refused;
    }
    // Held for as long as this shell runs; one left by a crashed shell is taken over, as its
    // process is gone.
    m_lock = std::make_unique<QLockFile>(lockName);
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen(socketName());
        return Claim::First;
    }
    const QLockFile::LockError error = m_lock->error();
    qint64 pid = 0;
    QString host;
    QString program;
    m_lock->getLockInfo(&pid, &host, &program);
    m_lock.reset();
    if (error != QLockFile::LockFailedError) {
        m_reason = QStringLiteral("%1 cannot be made").arg(lockName);
        return Claim::Refused;
    }
    // A profile in a shared home may be held from another computer, out of this one's reach.
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        m_reason = QStringLiteral("the profile is in use by %1 on %2 (process %3); where it no "
                                  "longer runs, remove %4")
                       .arg(program, host)
                       .arg(pid)
                       .arg(lockName);
        return Claim::Refused;
    }
    const QString name = socketName();
    if (name.isEmpty()) {
        m_reason = QStringLiteral("no private folder to reach the running tiku-shell in");
        return Claim::NotAnswered;
    }
    return askRunningShell(name);
}

// The shell holding the lock may still be starting: its socket may not be there yet, and it
// answers only once its event loop runs.
SingleShell::Claim SingleShell::askRunningShell(const QString& name) {
    const QDeadlineTimer deadline(kAnswerMs);
    m_reason = QStringLiteral("the running tiku-shell did not answer within %1 seconds on %2")
                   .arg(kAnswerMs / 1000)
                   .arg(name);
    QLocalSocket socket;
    while (!deadline.hasExpired()) {
        if (const QString why = whyNotOwnEntry(name, true); !why.isEmpty()) {
            m_reason = QStringLiteral("%1 %2; it is not asked").arg(name, why);
            return Claim::Refused;
        }
        socket.connectToServer(name);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        socket.abort();
        QThread::msleep(kRetryMs);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return Claim::NotAnswered;
    if (!answeredByThisUser(socket)) {
        m_reason =
            QStringLiteral("%1 is served by another user's program; it is not asked").arg(name);
        return Claim::Refused;
    }
    socket.write(kForward);
    QByteArray answer;
    if (socket.waitForBytesWritten(int(deadline.remainingTime())))
        while (!answer.contains('\n') && !deadline.hasExpired() &&
               socket.waitForReadyRead(int(deadline.remainingTime())))
            answer += socket.readAll();
    return answer == kDone ? Claim::HandedOver : Claim::NotAnswered;
}

void SingleShell::listen(const QString& name) {
    if (name.isEmpty()) {
        QTextStream(stderr) << "tiku-shell: a later start cannot reach this window\n";
        return;
    }
    // Holding the lock, whatever socket is there was left by a shell that crashed.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        QTextStream(stderr) << "tiku-shell: a later start cannot reach this window ("
                            << m_server->errorString() << ")\n";
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleShell::onConnection);
}

void SingleShell::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kForward) {
                emit forwardRequested();
                socket->write(kDone);
            }
            socket->disconnectFromServer();
        });
    }
}
