// SPDX-License-Identifier: MIT
#pragma once

#include "printing/dialog/PrinterList.h"

#include <QList>
#include <QObject>
#include <QPointer>

// The one lookup of the system's printers at a time, on a thread of its own. Each dialog that
// opens asks; one opened while a lookup runs (a print server that is slow, or never answers)
// joins it rather than start another, and is handed what was found so far. The lookup lives for
// the program: a thread stuck on a server that never answers is never waited for.
class SystemPrinterLookup : public QObject {
    Q_OBJECT
public:
    static SystemPrinterLookup& instance();

    // Hands the printers found to `found`, then calls `done`, while `context` lives.
    void lookUp(QObject* context, PrinterSource::Found found, PrinterSource::Done done);
    bool isLookingUp() const { return m_running; }

private:
    SystemPrinterLookup() = default;
    struct Asker {
        QPointer<QObject> context;
        PrinterSource::Found found;
        PrinterSource::Done done;
    };
    void start();
    void arrived(const PrinterChoice& printer);
    void ended();

    bool m_running = false;
    QList<PrinterChoice> m_found; // by the running lookup
    QList<Asker> m_askers;
};
