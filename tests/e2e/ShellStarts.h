// SPDX-License-Identifier: MIT
#pragma once

#include "ShellHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// What the single-instance tests look at: where a home's shell keeps its lock and socket, how a
// start ended, and a program of the test's own that holds the lock and listens as a running
// shell would.

// The profile's folder of the shells started from `home`.
inline QString profileFolder(const ShellHome& home) {
    return home.filePath(QStringLiteral("data/tiku-shell"));
}

inline QString profileLock(const ShellHome& home) {
    return QDir(profileFolder(home)).filePath(QStringLiteral("tiku-shell.lock"));
}

// The socket's name in `folder`, as the shell derives it from its profile's folder.
inline QString shellSocketIn(const ShellHome& home, const QString& folder) {
    const QByteArray key =
        QCryptographicHash::hash(QDir(profileFolder(home)).absolutePath().toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QDir(folder).filePath(QStringLiteral("tiku-shell-") + QString::fromLatin1(key));
}

// How many connections wait on or are served by the socket at `path`, as the kernel lists
// them: under the name it was bound to, which for Qt's server with access options is a
// temporary one in the same folder ("FOLDER/.XXXXXX/s"), renamed once bound.
inline int connectionsOn(const QString& path) {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QString folder = QFileInfo(path).path();
    const QRegularExpression temporary(
        QStringLiteral("^%1/\\.[^/]+/s$").arg(QRegularExpression::escape(folder)));
    int connections = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // Num RefCount Protocol Flags Type St Inode Path; a listening socket's flags are 00010000.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8 || fields.at(3) == "00010000")
            continue;
        const QString bound = QFile::decodeName(fields.at(7));
        connections += bound == path || temporary.match(bound).hasMatch();
    }
    return connections;
}

// The standard error of a start that has ended, and whether it ended as a later start may:
// handed over (0) or refused saying why (1).
struct StartEnd {
    int status = -1;
    QString said;
    bool handedOver() const {
        return status == 0 && said.contains(QLatin1String("already running; its window was "
                                                          "brought forward"));
    }
    bool toldStarting() const {
        return status == 1 && said.contains(QStringLiteral("题库窗口正在启动，请稍候再试"));
    }
};

inline StartEnd endOf(QProcess& start) {
    StartEnd end;
    if (start.state() == QProcess::NotRunning && start.exitStatus() == QProcess::NormalExit)
        end.status = start.exitCode();
    end.said = QString::fromUtf8(start.readAllStandardError());
    return end;
}

// A uid no account of this machine has: files given to it belong to "another user". Only root
// can give them away; empty otherwise.
inline std::optional<uid_t> anotherUser() {
    if (::geteuid() != 0)
        return std::nullopt;
    for (uid_t uid = 60123; uid < 65000; ++uid)
        if (!::getpwuid(uid))
            return uid;
    return std::nullopt;
}
inline const char* const kNeedsAnotherUser =
    "needs root: only root can give files to another user here (an unprivileged user namespace "
    "maps no second user without newuidmap and /etc/subuid)";

inline bool giveTo(const QString& path, uid_t user) {
    return ::lchown(QFile::encodeName(path).constData(), user, user) == 0;
}

// Listens on `path` as a running shell's socket and, unless `silent`, answers as a shell does;
// counts the connections it took.
class FakeShellSocket : public QObject {
public:
    FakeShellSocket(const QString& path, bool silent) {
        QLocalServer::removeServer(path);
        m_server.listen(path);
        if (silent)
            return;
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("done\n");
                    socket->flush();
                });
            }
        });
    }
    bool isListening() const { return m_server.isListening(); }
    int connections = 0;

private:
    QLocalServer m_server;
};
