// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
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

// Where a job is: its print server (as libcups names it), queue and id there.
struct CupsJobPlace {
    QByteArray server;
    int port = 0;
    QString queue;
    int jobId = 0;
};

// Reads the job at `place`. Blocks for at most a few seconds: call it off the GUI thread.
CupsJobState readCupsJobState(const CupsJobPlace& place);

// Cancels the job at `place`; the reason when the server would not.
QString cancelCupsJob(const CupsJobPlace& place);
