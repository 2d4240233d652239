// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// What the CUPS server says of one job and of the queue it is in, read in one go.
struct CupsJobState {
    bool answered = false; // the server answered; nothing else holds when not
    QString error;         // why it did not
    int jobState = 0;      // ipp_jstate_t
    QStringList jobReasons;
    int impressionsCompleted = 0;
    int printerState = 0; // ipp_pstate_t
    QStringList printerReasons;
    QString printerMessage; // what the queue's filters and backend said last
    QString printerInfo;    // the queue's description
};

// Reads job `jobId` of `queue`. Blocks for at most a few seconds: call it off the GUI thread.
CupsJobState readCupsJobState(int jobId, const QString& queue);

// Cancels job `jobId` of `queue`; the reason when the server would not.
QString cancelCupsJob(int jobId, const QString& queue);
