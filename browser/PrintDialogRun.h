// SPDX-License-Identifier: MIT
#pragma once

#include "printing/dialog/PrintDialog.h"

// The print dialog as a page's print opens it: over its window, which takes no input while the
// dialog is open but can still be closed (the dialog is then cancelled), as a page's script
// dialogs are run.
std::optional<PrintSettings>
askPrintSettingsOverWindow(const PdfMaker& makePdf, const QString& documentTitle, QWidget* parent);
