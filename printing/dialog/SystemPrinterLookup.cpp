// SPDX-License-Identifier: MIT
#include "printing/dialog/SystemPrinterLookup.h"

#include "app/Application.h"

#include <QThread>

SystemPrinterLookup& SystemPrinterLookup::instance() {
    // Never deleted: a lookup thread may still report to it as the program ends.
    static auto* lookup = new SystemPrinterLookup;
    return *lookup;
}

void SystemPrinterLookup::lookUp(QObject* context, PrinterSource::Found found,
                                 PrinterSource::Done done) {
    for (const PrinterChoice& printer : std::as_const(m_found))
        found(printer);
    m_askers.append({context, std::move(found), std::move(done)});
    if (!m_running)
        start();
}

void SystemPrinterLookup::start() {
    m_running = true;
    m_found.clear();
    QThread* thread = QThread::create([this] {
        findSystemPrinters([this](const PrinterChoice& printer) {
            QMetaObject::invokeMethod(this,
                                      Application::guarded([this, printer] { arrived(printer); }),
                                      Qt::QueuedConnection);
        });
    });
    // Queued after every printer the thread reported.
    connect(thread, &QThread::finished, this, Application::guarded([this] { ended(); }),
            Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void SystemPrinterLookup::arrived(const PrinterChoice& printer) {
    m_found.append(printer);
    // A copy: an answer may open or close a dialog, which changes the askers.
    const QList<Asker> askers = m_askers;
    for (const Asker& asker : askers)
        if (asker.context)
            asker.found(printer);
}

void SystemPrinterLookup::ended() {
    m_running = false;
    m_found.clear();
    const QList<Asker> askers = std::exchange(m_askers, {});
    for (const Asker& asker : askers)
        if (asker.context)
            asker.done();
}
