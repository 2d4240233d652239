// SPDX-License-Identifier: MIT
#include "app/SingleShell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

constexpr int kAnswerMs = 5000;
const QByteArray kForward = "forward\n";
const QByteArray kDone = "done\n";

// Asks the shell listening on `name` to bring its window forward.
SingleShell::Claim askRunningShell(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kAnswerMs))
        return SingleShell::Claim::First;
    socket.write(kForward);
    QByteArray answer;
    if (socket.waitForBytesWritten(kAnswerMs))
        while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerMs))
            answer += socket.readAll();
    return answer == kDone ? SingleShell::Claim::HandedOver : SingleShell::Claim::NotAnswered;
}

} // namespace

SingleShell::SingleShell(QObject* parent) : QObject(parent) {}

SingleShell::~SingleShell() = default;

QString SingleShell::socketName() {
    const QString profile =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).absolutePath();
    const QByteArray key =
        QCryptographicHash::hash(profile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("tiku-shell-%1").arg(QString::fromLatin1(key)));
}

SingleShell::Claim SingleShell::claim() {
    const QString name = socketName();
    // Two starts at once decide one after the other; a lock left by a crash is taken over.
    QLockFile lock(name + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kAnswerMs)) {
        QTextStream(stderr) << "tiku-shell: cannot tell whether another tiku-shell runs (" << name
                            << ".lock cannot be taken); starting anyway\n";
        return Claim::First;
    }
    if (const Claim other = askRunningShell(name); other != Claim::First)
        return other;
    // Nobody listens: a socket left behind by a crash, or none at all.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        QTextStream(stderr) << "tiku-shell: a later start cannot reach this window ("
                            << m_server->errorString() << ")\n";
        return Claim::First;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleShell::onConnection);
    return Claim::First;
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
