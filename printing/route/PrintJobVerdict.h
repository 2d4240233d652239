// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/CupsJobState.h"

#include <QString>

// What became of a job handed to a printer's queue, as the user is told it.
struct PrintJobVerdict {
    enum Kind { Queued, Printing, Completed, Canceled, Aborted, QueueStopped, Held, NotPrinting };
    Kind kind = Queued;
    QString status;   // for the status line
    QString question; // for a box that asks whether to cancel the job; empty when none
    QString notice;   // for a box that only tells; empty when none
    bool ended = false;
};

// How long a job may stay at the printer without a sign of progress before the user is told.
constexpr int kPrintJobStallSeconds = 10;

// Judges `state`, the job sent to `printer` (as the user knows it), which has shown no progress
// for `stalledSeconds`: its state, its pages done and its queue's message all as they were. The
// pages done are the filters', not the printer's: a job whose backend cannot reach the device has
// them all done.
PrintJobVerdict judgePrintJob(const CupsJobState& state, const QString& printer,
                              int stalledSeconds);
