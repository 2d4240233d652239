// SPDX-License-Identifier: MIT
#include "printing/PrintDialog.h"

#include "printing/dialog/PrintPreviewDialog.h"

std::optional<PrintSettings> askPrintSettings(const PdfMaker& makePdf, const QString& documentTitle,
                                              QWidget* parent) {
    PrintPreviewDialog dialog(makePdf, documentTitle, PrintDialogServices(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}
