// SPDX-License-Identifier: MIT
#include "printing/route/PrinterJobs.h"

#include "app/Application.h"

#include <QEventLoop>
#include <QThread>

#ifdef Q_OS_UNIX
#include "printing/route/CupsJob.h"
#endif

namespace {

// How often a job is looked at, and for how long after it was handed over.
constexpr int kLookIntervalMs = 1000;
// Half an hour, 1,800,000 ms; looked() checks it as a look comes back, so a job is dropped at the
// first look after that.
constexpr qint64 kFollowForMs = 30 * 60 * 1000;

QString nameOf(const PrintSettings& settings) {
    return settings.printerDescription.isEmpty() ? settings.printerName
                                                 : settings.printerDescription;
}

// Runs `work` on a thread of its own and `then` with its result on the GUI thread, while
// `context` lives.
template <class Result>
void offThread(QObject* context, std::function<Result()> work,
               std::function<void(const Result&)> then) {
    // Shared by both lambdas, so the worker still has somewhere to write when `context` goes
    // first. It is read only after the thread has finished, so it needs no lock.
    auto result = std::make_shared<Result>();
    QThread* thread = QThread::create([result, work] { *result = work(); });
    QObject::connect(thread, &QThread::finished, context,
                     Application::guarded([result, then] { then(*result); }));
    // The thread is its own context here, so it is deleted even when `context` has gone and `then`
    // is never called. Both connections are made before start(), or quick work could finish
    // unnoticed.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace

PrinterJobs& PrinterJobs::instance() {
    // Never deleted: a thread sending or looking at a job may still report as the program ends.
    static auto* jobs = [] {
        auto* made = new PrinterJobs;
        made->m_looks.setInterval(kLookIntervalMs);
        connect(&made->m_looks, &QTimer::timeout, made,
                Application::guarded([made] { made->lookAtJobs(); }));
        return made;
    }();
    return *jobs;
}

CupsHandOver* PrinterJobs::handOver(const QByteArray& pdf, const PrintSettings& settings,
                                    const QPageLayout& paper, const QString& title) {
    auto* handOver = new CupsHandOver(nameOf(settings), this);
    // Listed before the work starts, so isHandingOver() is true by the time this returns.
    m_handOvers.append(handOver);
    emit statusChanged(QStringLiteral("正在发送到打印机“%1”…").arg(handOver->printer()));
#ifdef Q_OS_UNIX
    // The worker's lambda keeps its own share of the flag, so the raw pointer given to
    // submitCupsJob stays valid even if the hand-over object is deleted.
    const std::shared_ptr<std::atomic_bool> cancelled = handOver->cancelFlag();
    offThread<CupsJobResult>(
        this, [=] { return submitCupsJob(pdf, settings, paper, title, cancelled.get()); },
        [this, handOver = QPointer(handOver),
         queue = settings.printerName](const CupsJobResult& result) {
            if (handOver)
                handedOver(handOver, result.jobId, result.error, result.details);
            // The job is followed even when the hand-over object has gone, under its queue name
            // then. handedOver() only schedules the deletion, so printer() can still be read here.
            if (result.jobId)
                follow({result.server, result.port, queue, result.jobId},
                       handOver ? handOver->printer() : queue);
        });
#else
    Q_UNUSED(pdf);
    Q_UNUSED(paper);
    Q_UNUSED(title);
    // Put off to the next turn of the event loop, so that the caller can connect to `ended` first.
    QTimer::singleShot(
        0, handOver, Application::guarded([this, handOver, settings] {
            handedOver(handOver, 0,
                       QStringLiteral("此系统上不能直接打印到打印机“%1”，请选择“保存为 PDF”。")
                           .arg(settings.printerName),
                       {});
        }));
#endif
    return handOver;
}

void PrinterJobs::handedOver(CupsHandOver* handOver, int jobId, const QString& error,
                             const QString& details) {
    // Taken off the list before any signal, so that slots asking isHandingOver() or
    // printersHandedTo() no longer find it.
    m_handOvers.removeAll(handOver);
    if (jobId)
        emit statusChanged(QStringLiteral("打印任务已交给打印机“%1”").arg(handOver->printer()));
    else
        emit statusChanged(QStringLiteral("未能发送到打印机“%1”").arg(handOver->printer()));
    // Asked before `ended` goes out, as a listener may disconnect or be deleted in answer to it.
    // With a listener, the refusal is left to that listener and not told twice.
    if (!jobId && !handOver->isHeard())
        emit failed(error, details);
    emit handOver->ended(jobId, error);
    handOver->deleteLater();
    if (!isHandingOver())
        emit handOversEnded();
}

QStringList PrinterJobs::printersHandedTo() const {
    QStringList printers;
    // Two jobs on their way to the same printer give its name once.
    for (const QPointer<CupsHandOver>& handOver : m_handOvers)
        if (handOver && !printers.contains(handOver->printer()))
            printers << handOver->printer();
    return printers;
}

bool PrinterJobs::waitForHandOvers(int timeoutMs) {
    if (!isHandingOver())
        return true;
    QEventLoop loop;
    // The signal comes only when the list is empty, so a hand-over begun while this loop runs is
    // waited for as well.
    connect(this, &PrinterJobs::handOversEnded, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0)
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop ends the same way on success and on timeout; only the list tells which it was.
    return !isHandingOver();
}

void PrinterJobs::cancelHandOvers() {
    for (const QPointer<CupsHandOver>& handOver : std::as_const(m_handOvers))
        if (handOver)
            handOver->cancel();
}

void PrinterJobs::follow(const CupsJobPlace& place, const QString& printer) {
    // Assigning a fresh record clears the flags, the asked questions and the last state of an
    // earlier job under the same id.
    Followed& job = m_followed[place.jobId] = Followed();
    job.place = place;
    job.printer = printer;
    job.since.start();
    job.unchanged.start();
    if (!m_looks.isActive())
        m_looks.start();
    lookAtJobs();
}

void PrinterJobs::lookAtJobs() {
#ifdef Q_OS_UNIX
    for (auto it = m_followed.begin(); it != m_followed.end(); ++it) {
        // One look at a time for each job: a server slower than the one-second interval would
        // otherwise pile up threads.
        if (it->looking)
            continue;
        it->looking = true;
        // The id is kept rather than the iterator, since the hash may change before the answer
        // comes.
        const int jobId = it.key();
        const CupsJobPlace place = it->place;
        offThread<CupsJobState>(
            this, [place] { return readCupsJobState(place); },
            [this, jobId](const CupsJobState& state) { looked(jobId, state); });
    }
#endif
}

void PrinterJobs::looked(int jobId, const CupsJobState& state) {
    const auto found = m_followed.find(jobId);
    if (found == m_followed.end())
        return;
    Followed& job = *found;
    // Cleared ahead of the returns below, or a server that failed to answer once would never be
    // asked again.
    job.looking = false;
    // Checked before `answered`, so that a server that stays silent does not keep the job followed
    // for good.
    if (job.since.elapsed() > kFollowForMs)
        return stopFollowing(jobId);
    // A server that does not answer now may later: the job is looked at again.
    if (!state.answered)
        return;
    // Any difference in these four restarts the stall clock. The last two go into one arg() call,
    // so a "%4" inside the printer's message is not taken for a place to fill.
    const QString seen = QStringLiteral("%1 %2 %3 %4")
                             .arg(state.jobState)
                             .arg(state.impressionsCompleted)
                             .arg(state.printerMessage, state.printerReasons.join(','));
    if (seen != job.lastSeen) {
        job.lastSeen = seen;
        job.unchanged.restart();
    }
    // Whole seconds, rounded down: 9,999 ms counts as 9 and does not yet reach
    // kPrintJobStallSeconds.
    const PrintJobVerdict verdict =
        judgePrintJob(state, job.printer, int(job.unchanged.elapsed() / 1000));
    // lastKind starts as Queued, so without `told` a job first seen as Queued would never reach
    // the status line.
    const bool changed = !job.told || verdict.kind != job.lastKind;
    job.told = true;
    job.lastKind = verdict.kind;
    if (changed) {
        emit statusChanged(verdict.status);
        if (verdict.question.isEmpty())
            emit jobSettled(jobId);
    }
    // Each kind is asked about once per job: one that goes from Held to Printing and back to Held
    // brings no second box.
    if (!verdict.question.isEmpty() && !job.asked.contains(verdict.kind)) {
        job.asked << verdict.kind;
        emit jobQuestion(jobId, verdict.question);
    }
    if (!verdict.notice.isEmpty())
        emit jobNotice(jobId, verdict.notice);
    // Comes last, because it removes the record that `job` refers to.
    if (verdict.ended)
        stopFollowing(jobId);
}

void PrinterJobs::stopFollowing(int jobId) {
    m_followed.remove(jobId);
    if (m_followed.isEmpty())
        m_looks.stop();
    // A job that ended has usually been settled once already in looked(), so listeners must bear
    // hearing it twice for one id.
    emit jobSettled(jobId);
}

void PrinterJobs::cancelJob(int jobId) {
#ifdef Q_OS_UNIX
    // The server, port and queue are known only from the record, so a job no longer followed is
    // left alone.
    const auto found = m_followed.constFind(jobId);
    if (found == m_followed.cend())
        return;
    const CupsJobPlace place = found->place;
    offThread<QString>(
        this, [place] { return cancelCupsJob(place); },
        [this](const QString& error) {
            // Success is silent here: a later look finds the job canceled and reports that.
            if (!error.isEmpty())
                emit failed(error, {});
        });
#else
    Q_UNUSED(jobId);
#endif
}
