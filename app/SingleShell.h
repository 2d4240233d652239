// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One shell per profile: two windows on the same profile would fight over its storage
// (IndexedDB, localStorage) and over the print header and footer. The first start listens on a
// local socket named after the profile's folder, in the user's runtime folder; a later start
// finds it there, asks the running shell to bring its window forward, and ends. A socket left
// behind by a shell that crashed answers nobody and is replaced.
class SingleShell : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,      // this is the one shell: it listens for later starts
        HandedOver, // another shell runs and brought its window forward
        NotAnswered // another shell listens but did not answer in time (it is busy)
    };

    explicit SingleShell(QObject* parent = nullptr);
    ~SingleShell() override;

    // Decides whether this start is the first; where no socket can be made, it runs as the only
    // one and says so on standard error.
    Claim claim();
    // The socket's name: a full path, per user (the runtime folder) and per profile folder.
    static QString socketName();

signals:
    // A later start asked for the window.
    void forwardRequested();

private:
    void onConnection();

    QLocalServer* m_server = nullptr;
};
