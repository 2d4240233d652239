// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <functional>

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

// The printers to offer, asked each time the dialog opens.
using PrinterSource = std::function<QList<PrinterChoice>()>;

// The system's printers, as Qt finds them (through CUPS on Linux, which honours CUPS_SERVER).
QList<PrinterChoice> systemPrinters();
