// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <cups/cups.h>
#include <memory>

// A print server that takes every connection and never answers, as a school's CUPS server does
// when it hangs: a listener of the test's own on a loopback port the system chose. While it
// lives, CUPS_SERVER points at it (for libcups in every thread that starts afresh). Going, it
// drops its connections, so that whoever was still waiting on it hears the end.
class SilentPrintServer {
public:
    SilentPrintServer() {
        QObject::connect(&m_listener, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_listener.nextPendingConnection())
                m_connections.emplace_back(socket);
        });
        if (!m_listener.listen(QHostAddress::LocalHost))
            return;
        m_previousServer = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", address());
        cupsSetServer(nullptr);
    }
    ~SilentPrintServer() {
        m_listener.close();
        m_connections.clear();
        if (m_previousServer.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", m_previousServer);
        cupsSetServer(nullptr);
    }
    SilentPrintServer(const SilentPrintServer&) = delete;
    SilentPrintServer& operator=(const SilentPrintServer&) = delete;

    bool isListening() const { return m_listener.isListening(); }
    QByteArray address() const {
        return "127.0.0.1:" + QByteArray::number(m_listener.serverPort());
    }
    // How many connections it has taken (and left unanswered).
    int connectionCount() const { return int(m_connections.size()); }

private:
    QTcpServer m_listener;
    std::vector<std::unique_ptr<QTcpSocket>> m_connections;
    QByteArray m_previousServer;
};
