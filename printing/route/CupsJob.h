// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PrintSettings.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QPair>
#include <QString>
#include <atomic>

// A PDF handed to a CUPS queue as one job, so that the queue's own filters render it for its
// printer. The job carries the page's title as its name.
struct CupsJobResult {
    QByteArray server; // the print server it went to, as libcups names it
    int port = 0;
    int jobId = 0;   // the queue's job id; 0 when refused
    QString error;   // why it was refused, in words for the user
    QString details; // what the print server said
};

// The job's IPP options for what the user chose; `paper` is the paper the PDF was made on.
// The PDF already holds only the pages chosen, on pages of their own orientation, so neither a
// page selection nor an orientation is passed.
QList<QPair<QByteArray, QByteArray>> cupsJobOptions(const PrintSettings& settings,
                                                    const QPageLayout& paper);

// Sends `pdf` to `settings.printerName` on the CUPS server libcups is pointed at (the system's,
// or CUPS_SERVER). Blocks until the server has taken the whole document or refused it: call it
// off the GUI thread; a server silent for half a minute fails it. Once `cancelled` is set the
// sending stops and a job already made is cancelled at the server, so that no job is left there
// with part of its document.
CupsJobResult submitCupsJob(const QByteArray& pdf, const PrintSettings& settings,
                            const QPageLayout& paper, const QString& title,
                            const std::atomic_bool* cancelled = nullptr);

// Why the server refused the last request made on this thread, for the user.
QString cupsRefusalReason();
