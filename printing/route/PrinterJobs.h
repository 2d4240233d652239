// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/CupsJobState.h"
#include "printing/route/PrintJobVerdict.h"
#include "printing/route/PrintSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>

// One job being handed to a printer's queue, from its own thread.
class CupsHandOver : public QObject {
    Q_OBJECT
public:
    CupsHandOver(QString printer, QObject* parent) : QObject(parent), m_printer(printer) {}
    const QString& printer() const { return m_printer; }
    void cancel() { m_cancelled->store(true); }
    // Whether anyone listens for its outcome.
    bool isHeard() const {
        return isSignalConnected(QMetaMethod::fromSignal(&CupsHandOver::ended));
    }
    std::shared_ptr<std::atomic_bool> cancelFlag() const { return m_cancelled; }

signals:
    // The queue took the whole document as job `jobId`, or refused it (0, and why).
    void ended(int jobId, const QString& error);

private:
    QString m_printer;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
};

// The shell's jobs at printers, whichever tab printed them and whether it is still there: each
// is handed to its queue from a thread of its own, then followed at the print server for a while
// (its state and its queue's), and what becomes of it is said. Lives for the program: its
// threads report to it to the end.
class PrinterJobs : public QObject {
    Q_OBJECT
public:
    static PrinterJobs& instance();

    // Hands `pdf` to the printer `settings` name. The hand-over reports to whoever listens to
    // its `ended`; a refusal nobody listens for (the tab that printed is gone) is told here.
    CupsHandOver* handOver(const QByteArray& pdf, const PrintSettings& settings,
                           const QPageLayout& paper, const QString& title);
    bool isHandingOver() const { return !m_handOvers.isEmpty(); }
    // The printers (as the user knows them) jobs are being handed to.
    QStringList printersHandedTo() const;
    // Lets the events go on until no hand-over runs or `timeoutMs` passed (never, when -1);
    // true when none runs.
    bool waitForHandOvers(int timeoutMs);
    // Stops every hand-over; a job already made at the server is cancelled there.
    void cancelHandOvers();

    // Cancels job `jobId` at its queue; what follows the job says when it has gone.
    void cancelJob(int jobId);
    // Says `text` in the status line.
    void say(const QString& text) { emit statusChanged(text); }

signals:
    void statusChanged(const QString& text);
    void handOversEnded();
    // Something went wrong that is the user's to know: `text` for the box, `details` as the
    // print server put it.
    void failed(const QString& text, const QString& details);
    // Job `jobId` is stuck as `question` says; the user may cancel it.
    void jobQuestion(int jobId, const QString& question);
    // Job `jobId` ended badly, as `notice` says.
    void jobNotice(int jobId, const QString& notice);
    // Job `jobId` is no longer stuck, or no longer followed: a question about it is moot.
    void jobSettled(int jobId);

private:
    struct Followed {
        CupsJobPlace place;
        QString printer;
        QElapsedTimer since;     // handed over
        QElapsedTimer unchanged; // since its state last moved
        QString lastSeen;
        PrintJobVerdict::Kind lastKind = PrintJobVerdict::Queued;
        bool told = false;    // the status line has its first word on it
        bool looking = false; // a look at the server is under way
        QList<PrintJobVerdict::Kind> asked;
    };
    PrinterJobs() = default;
    void handedOver(CupsHandOver* handOver, int jobId, const QString& error,
                    const QString& details);
    void follow(const CupsJobPlace& place, const QString& printer);
    void lookAtJobs();
    void looked(int jobId, const CupsJobState& state);
    void stopFollowing(int jobId);

    QList<QPointer<CupsHandOver>> m_handOvers;
    QHash<int, Followed> m_followed;
    QTimer m_looks;
};
