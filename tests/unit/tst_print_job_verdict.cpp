// SPDX-License-Identifier: MIT
#include "printing/route/PrintJobVerdict.h"

#include <QTest>

// What the user is told of a job at a printer, from what the print server says of it.
class TestPrintJobVerdict : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with judged() by the _data suffix and runs judged() once for each
    // row.
    void judged_data();
    void judged();
    void aServerMessageIsPassedOn();
};

namespace {

// IPP's values, as the server sends them.
constexpr int Pending = 3, Held = 4, Processing = 5, JobStopped = 6, Canceled = 7, Aborted = 8,
              Completed = 9;
// Job and printer states are numbered separately and overlap: 3 is Pending for a job but Idle for
// a printer. Both travel as plain int columns, so swapping them in a row would still compile.
constexpr int Idle = 3, Busy = 4, PrinterStopped = 5;

} // namespace

// Every row streams its values in the order of these columns. The verdict's kind is held as an
// int, so the enum needs no metatype of its own.
void TestPrintJobVerdict::judged_data() {
    QTest::addColumn<int>("jobState");
    QTest::addColumn<int>("printerState");
    QTest::addColumn<QStringList>("printerReasons");
    QTest::addColumn<int>("impressions");
    QTest::addColumn<int>("stalledSeconds");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("ended");
    const QStringList none;
    // Taken from the header so that the rows stay on the boundary if the limit changes: stall - 1
    // still counts as printing, stall itself does not.
    const int stall = kPrintJobStallSeconds;
    QTest::newRow("completed") << Completed << Idle << none << 4 << 0
                               << int(PrintJobVerdict::Completed) << "已发送到打印机“教学楼”"
                               << false << true;
    QTest::newRow("waiting in the queue")
        << Pending << Busy << none << 0 << 60 << int(PrintJobVerdict::Queued)
        << "打印任务在打印机“教学楼”的队列中等待" << false << false;
    // Connecting to the device is no fault in itself; below the stall limit the job still counts
    // as printing.
    QTest::newRow("printing, as a moment ago")
        << Processing << Busy << QStringList{"connecting-to-device"} << 0 << stall - 1
        << int(PrintJobVerdict::Printing) << "正在打印机“教学楼”上打印" << false << false;
    QTest::newRow("printing, its pages moving")
        << Processing << Busy << none << 12 << stall - 1 << int(PrintJobVerdict::Printing)
        << "正在打印机“教学楼”上打印" << false << false;
    // Two impressions are already counted here, yet the verdict is NotPrinting: a count above zero
    // does not excuse a job that has stood still for the whole limit.
    QTest::newRow("at the printer, nothing moving, every page filtered")
        << Processing << Busy << none << 2 << stall << int(PrintJobVerdict::NotPrinting)
        << "打印机“教学楼”没有响应，打印任务在等待" << true << false;
    // The reason alone decides, with no wait for the stall limit: stalledSeconds is 0.
    QTest::newRow("the printer reports itself offline")
        << Processing << Busy << QStringList{"offline-report"} << 0 << 0
        << int(PrintJobVerdict::NotPrinting) << "打印机“教学楼”没有响应，打印任务在等待" << true
        << false;
    QTest::newRow("out of paper") << Processing << Busy << QStringList{"media-empty-error"} << 3
                                  << 0 << int(PrintJobVerdict::NotPrinting)
                                  << "打印机“教学楼”没有响应，打印任务在等待" << true << false;
    // Differs from the paper row in the reason's severity: an -error suffix stops the job at once,
    // while a -warning leaves it Printing.
    QTest::newRow("a warning is no stop")
        << Processing << Busy << QStringList{"toner-low-warning"} << 2 << 0
        << int(PrintJobVerdict::Printing) << "正在打印机“教学楼”上打印" << false << false;
    // The job is Pending, as in the queue row above, but the stopped printer outranks that: the
    // verdict is QueueStopped and the user is asked.
    QTest::newRow("queue stopped") << Pending << PrinterStopped << QStringList{"paused"} << 0 << 0
                                   << int(PrintJobVerdict::QueueStopped)
                                   << "打印机“教学楼”已停用，打印任务在等待" << true << false;
    // The same verdict reached from the other side: the printer is idle and the job itself is
    // stopped.
    QTest::newRow("job stopped") << JobStopped << Idle << none << 0 << 0
                                 << int(PrintJobVerdict::QueueStopped)
                                 << "打印机“教学楼”已停用，打印任务在等待" << true << false;
    QTest::newRow("held") << Held << Idle << none << 0 << 0 << int(PrintJobVerdict::Held)
                          << "打印任务在打印机“教学楼”的队列中被搁置" << true << false;
    // Ended jobs ask nothing, since there is nothing left to cancel.
    QTest::newRow("aborted") << Aborted << Idle << none << 0 << 0 << int(PrintJobVerdict::Aborted)
                             << "打印机“教学楼”未能完成打印任务" << false << true;
    QTest::newRow("canceled") << Canceled << Idle << none << 0 << 0
                              << int(PrintJobVerdict::Canceled) << "打印机“教学楼”的打印任务已取消"
                              << false << true;
}

void TestPrintJobVerdict::judged() {
    QFETCH(int, jobState);
    QFETCH(int, printerState);
    QFETCH(QStringList, printerReasons);
    QFETCH(int, impressions);
    QFETCH(int, stalledSeconds);
    QFETCH(int, kind);
    QFETCH(QString, status);
    QFETCH(bool, asks);
    QFETCH(bool, ended);
    CupsJobState state;
    state.answered = true;
    state.jobState = jobState;
    state.printerState = printerState;
    state.printerReasons = printerReasons;
    state.impressionsCompleted = impressions;
    // The stall time is not part of the server's state; the caller measures it and passes it in.
    const PrintJobVerdict verdict = judgePrintJob(state, QStringLiteral("教学楼"), stalledSeconds);
    QCOMPARE(int(verdict.kind), kind);
    QCOMPARE(verdict.status, status);
    // An empty question is how a verdict says that the user need not be asked.
    QCOMPARE(!verdict.question.isEmpty(), asks);
    QCOMPARE(verdict.ended, ended);
    if (asks) {
        QVERIFY2(verdict.question.contains(QStringLiteral("“教学楼”")),
                 qPrintable(verdict.question));
        QVERIFY(verdict.question.contains(QStringLiteral("要取消这个打印任务吗")));
    }
    // A job the printer gave up on is told in a box of its own; it cannot be cancelled any more.
    QCOMPARE(!verdict.notice.isEmpty(), kind == int(PrintJobVerdict::Aborted));
}

// No printer reasons are set, so the stall of five seconds past the limit is what yields
// NotPrinting. The printer's message must then appear in the question word for word, untranslated.
void TestPrintJobVerdict::aServerMessageIsPassedOn() {
    CupsJobState state;
    state.answered = true;
    state.jobState = Processing;
    state.printerState = Busy;
    state.printerMessage =
        QStringLiteral("The printer may not exist or is unavailable at this time.");
    const PrintJobVerdict verdict =
        judgePrintJob(state, QStringLiteral("room-101"), kPrintJobStallSeconds + 5);
    QCOMPARE(int(verdict.kind), int(PrintJobVerdict::NotPrinting));
    QVERIFY2(verdict.question.contains(state.printerMessage), qPrintable(verdict.question));
}

QTEST_GUILESS_MAIN(TestPrintJobVerdict)
#include "tst_print_job_verdict.moc"
