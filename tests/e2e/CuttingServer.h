// SPDX-License-Identifier: MIT
#pragma once

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

// A download server whose connection breaks after every `chunk` bytes, for good: it announces a
// file of `size` bytes with a strong validator (an ETag), so the engine keeps what it has and
// resumes from there with a range request, which is answered with the next chunk and broken
// again. The demo server always answers whole, so it cannot do this.
class CuttingServer : public QObject {
public:
    CuttingServer(qsizetype size, qsizetype chunk) : m_size(size), m_chunk(chunk) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/download/bank-backup.zip")
            .arg(m_server.serverPort());
    }
    // The first byte each request asked for: 0, then where each resume started.
    const QList<qsizetype>& startsAsked() const { return m_starts; }

private:
    void serve(QTcpSocket* socket) {
        auto* received = new QByteArray;
        connect(socket, &QObject::destroyed, socket, [received] { delete received; });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            if (!received->contains("\r\n\r\n"))
                return;
            const auto range = QRegularExpression(QStringLiteral("(?i)\\r\\nRange: *bytes=(\\d+)-"))
                                   .match(QString::fromLatin1(*received));
            received->clear();
            const qsizetype start = range.hasMatch() ? range.captured(1).toLongLong() : 0;
            m_starts.append(start);
            QByteArray head = range.hasMatch() ? "HTTP/1.1 206 Partial Content\r\n"
                                                 "Content-Range: bytes " +
                                                     QByteArray::number(start) + '-' +
                                                     QByteArray::number(m_size - 1) + '/' +
                                                     QByteArray::number(m_size) + "\r\n"
                                               : "HTTP/1.1 200 OK\r\n";
            head += "Content-Type: application/zip\r\n"
                    "Content-Disposition: attachment; filename=\"bank-backup.zip\"\r\n"
                    "ETag: \"backup-1\"\r\nAccept-Ranges: bytes\r\n"
                    "Content-Length: " +
                    QByteArray::number(m_size - start) + "\r\nConnection: close\r\n\r\n";
            socket->write(head + QByteArray(std::min(m_chunk, m_size - start), 'x'));
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    qsizetype m_size;
    qsizetype m_chunk;
    QList<qsizetype> m_starts;
    QTcpServer m_server;
};
