// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <concepts>
#include <functional>

class QObject;

// One of the system's printers as the print dialog offers it.
struct PrinterChoice {
    QString name;        // the queue's name, what a job is sent to
    QString description; // what the user sees; the name when the queue has none
    bool isDefault = false;
    QList<QPageSize> papers;
    QPageSize defaultPaper;
    bool duplex = false;    // prints both sides
    bool grayscale = false; // can print without colour, besides in colour
    bool color = true;      // can print in colour
    // The edges the printer cannot print on `paper`, in millimetres, upright; empty: none.
    std::function<QMarginsF(const QPageSize& paper)> minimumMargins;
};

// Where the print dialog gets the printers to offer, asked each time it opens. A lookup hands
// each printer to `found` as it comes and then calls `done`, on the GUI thread and only while
// `context` lives; it may do so before it returns. A list known at once may stand for a lookup.
class PrinterSource {
public:
    using Found = std::function<void(const PrinterChoice& printer)>;
    using Done = std::function<void()>;
    using Lookup = std::function<void(QObject* context, Found found, Done done)>;

    PrinterSource(Lookup lookup) : m_lookup(std::move(lookup)) {}
    template <class List>
    requires std::invocable<const List&> &&
        std::convertible_to<std::invoke_result_t<const List&>, QList<PrinterChoice>>
        PrinterSource(List list)
        : m_lookup([list = std::move(list)](QObject*, const Found& found, const Done& done) {
              for (const PrinterChoice& printer : QList<PrinterChoice>(list()))
                  found(printer);
              done();
          }) {}

    void operator()(QObject* context, Found found, Done done) const {
        m_lookup(context, std::move(found), std::move(done));
    }

private:
    Lookup m_lookup;
};

// The system's printers, looked up off the GUI thread: a print server that is slow or never
// answers does not stop the window.
PrinterSource systemPrinterSource();

// The system's printers, as Qt finds them (through CUPS on Linux, which honours CUPS_SERVER),
// each handed to `found` once its papers and their margins are known. Blocks for as long as the
// print server takes: call it off the GUI thread.
void findSystemPrinters(const std::function<void(const PrinterChoice&)>& found);
QList<PrinterChoice> systemPrinters();

// The print server the system's printers come from, as the user may know it ("本机" for this
// machine's own).
QString printServerName();
