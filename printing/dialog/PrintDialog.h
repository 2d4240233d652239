// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PrintSettings.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Makes the PDF of the page to print, laid out as `settings` say (paper, orientation, margins,
// background graphics; every page, whatever `settings.pages` holds), and calls `done` with its
// bytes, or with empty bytes and a message saying why the engine could not make it. `done` may
// be called after the call returns; it is never called twice.
using PdfDone = std::function<void(const QByteArray& pdf, const QString& error)>;
using PdfMaker = std::function<void(const PrintSettings& settings, PdfDone done)>;

// The print dialog: a preview of the pages drawn from `makePdf`'s PDF, with the destination
// (the system's printers and "保存为 PDF"), pages, copies, paper, orientation, margins and
// background graphics. Modal; returns the user's choice, or nothing when cancelled.
std::optional<PrintSettings> askPrintSettings(const PdfMaker& makePdf, const QString& documentTitle,
                                              QWidget* parent);
