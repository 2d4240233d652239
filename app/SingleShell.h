// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One shell per profile: two windows on the same profile would fight over its storage
// (IndexedDB, localStorage) and over the print header and footer. The first start holds a lock
// in the profile's folder for as long as it runs, and listens on a local socket named after that
// folder in a folder of the user's alone (RuntimeFolder). A later start finds the lock held and
// asks the running shell to bring its window forward; whatever happens, it never becomes a
// second shell: a shell that does not answer in time, or a lock or socket that is not the
// user's own, ends it. A lock left behind by a shell that crashed is taken over.
class SingleShell : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this is the one shell: it listens for later starts
        HandedOver,  // another shell runs and brought its window forward
        NotAnswered, // another shell runs (or is starting) but did not answer in time
        Refused      // the lock or socket is not the user's own, or the lock cannot be taken
    };

    explicit SingleShell(QObject* parent = nullptr);
    ~SingleShell() override;

    // Decides whether this start is the first. Where others may write in the profile's folder,
    // it runs with no check and says so on standard error.
    Claim claim();
    // Why the claim came out as it did, for NotAnswered and Refused.
    QString reason() const { return m_reason; }
    // How long a later start waits for the running shell's answer: long enough for a shell
    // that is still starting to reach its event loop.
    static constexpr int kAnswerMs = 20000;

signals:
    // A later start asked for the window.
    void forwardRequested();

private:
    Claim askRunningShell(const QString& name);
    void listen(const QString& name);
    void onConnection();

    QString m_reason;
    // The server goes first: its socket is removed while the lock still holds.
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
