// SPDX-License-Identifier: MIT
#include "printing/route/PrintJobVerdict.h"

namespace {

// IPP's job-state and printer-state values.
enum JobState {
    Pending = 3,
    HeldState = 4,
    Processing = 5,
    Stopped = 6,
    CanceledState = 7,
    AbortedState = 8,
    CompletedState = 9
};
// A printer-state, not a job-state: the same number 5 means Processing in JobState, so each
// constant may only be compared with its own field.
constexpr int kPrinterStopped = 5;

// A printer reason that says it cannot print now, whatever else goes on.
bool printerCannotPrint(const QStringList& reasons) {
    // IPP reasons can end in a severity, so "media-empty-error" counts here while
    // "media-empty-warning" does not; the three whole names are matched as they stand.
    for (const QString& reason : reasons)
        if (reason.endsWith(QLatin1String("-error")) || reason == QLatin1String("offline-report") ||
            reason == QLatin1String("timed-out") || reason == QLatin1String("shutdown"))
            return true;
    return false;
}

// Empty when the server gave neither message nor reasons, so callers append it unconditionally;
// otherwise it brings its own blank line, the message first and then the reasons.
QString serverSaid(const CupsJobState& state) {
    QStringList said;
    if (!state.printerMessage.isEmpty())
        said << state.printerMessage;
    if (!state.printerReasons.isEmpty())
        said << state.printerReasons.join(QStringLiteral(", "));
    return said.isEmpty()
               ? QString()
               : QStringLiteral("\n\n打印服务器报告：%1").arg(said.join(QStringLiteral("；")));
}

PrintJobVerdict verdictOf(PrintJobVerdict::Kind kind, const QString& status) {
    PrintJobVerdict verdict;
    verdict.kind = kind;
    verdict.status = status;
    // Derived from the kind alone; PrinterJobs stops following a job once this is true, so a kind
    // that can still change must stay out of the list.
    verdict.ended = kind == PrintJobVerdict::Completed || kind == PrintJobVerdict::Canceled ||
                    kind == PrintJobVerdict::Aborted;
    return verdict;
}

// A filled question is what makes PrinterJobs offer to cancel, so only verdicts on a job that is
// stuck but not over come through here.
PrintJobVerdict asking(PrintJobVerdict::Kind kind, const QString& status, const QString& why,
                       const CupsJobState& state) {
    PrintJobVerdict verdict = verdictOf(kind, status);
    verdict.question =
        why + serverSaid(state) + QStringLiteral("\n\n要取消这个打印任务吗？也可以继续等待。");
    return verdict;
}

} // namespace

PrintJobVerdict judgePrintJob(const CupsJobState& state, const QString& printer,
                              int stalledSeconds) {
    // The job's own final and held states are settled before the printer is considered: a
    // completed job stays Completed even when its printer has stopped since.
    switch (state.jobState) {
    case CompletedState:
        return verdictOf(PrintJobVerdict::Completed,
                         QStringLiteral("已发送到打印机“%1”").arg(printer));
    case CanceledState:
        return verdictOf(PrintJobVerdict::Canceled,
                         QStringLiteral("打印机“%1”的打印任务已取消").arg(printer));
    case AbortedState: {
        PrintJobVerdict verdict = verdictOf(
            PrintJobVerdict::Aborted, QStringLiteral("打印机“%1”未能完成打印任务").arg(printer));
        verdict.notice =
            QStringLiteral("打印机“%1”未能完成打印任务，打印服务器已放弃它。").arg(printer) +
            serverSaid(state);
        return verdict;
    }
    case HeldState:
        return asking(
            PrintJobVerdict::Held,
            QStringLiteral("打印任务在打印机“%1”的队列中被搁置").arg(printer),
            QStringLiteral("打印任务在打印机“%1”的队列中被搁置，放行之前不会打印。").arg(printer),
            state);
    default:
        break;
    }
    // Either one is enough, so a pending job at a stopped printer lands here. It comes before the
    // stall check, so a processing job at a stopped printer is told as QueueStopped, not
    // NotPrinting.
    if (state.jobState == Stopped || state.printerState == kPrinterStopped)
        return asking(PrintJobVerdict::QueueStopped,
                      QStringLiteral("打印机“%1”已停用，打印任务在等待").arg(printer),
                      QStringLiteral("打印机“%1”已停用（打印队列已暂停），打印任务在队列中等待，"
                                     "直到这台打印机恢复。")
                          .arg(printer),
                      state);
    const bool atPrinter = state.jobState == Processing;
    // Only a processing job can stall: with no bad reason, 9 seconds unchanged is still Printing
    // and 10 is NotPrinting. A pending job may wait behind others for any time without a question.
    if (atPrinter &&
        (printerCannotPrint(state.printerReasons) || stalledSeconds >= kPrintJobStallSeconds))
        return asking(PrintJobVerdict::NotPrinting,
                      QStringLiteral("打印机“%1”没有响应，打印任务在等待").arg(printer),
                      QStringLiteral("打印服务器连接不上打印机“%1”，或打印机没有响应，"
                                     "打印任务还没有打印出来。")
                          .arg(printer),
                      state);
    if (atPrinter)
        return verdictOf(PrintJobVerdict::Printing,
                         QStringLiteral("正在打印机“%1”上打印").arg(printer));
    // Pending ends here, and so does any state number the enum does not list.
    return verdictOf(PrintJobVerdict::Queued,
                     QStringLiteral("打印任务在打印机“%1”的队列中等待").arg(printer));
}
