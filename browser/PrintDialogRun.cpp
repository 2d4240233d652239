// SPDX-License-Identifier: MIT
#include "browser/PrintDialogRun.h"

#include "browser/ScriptDialogRun.h"
#include "printing/dialog/PrintPreviewDialog.h"

#include <QPointer>

std::optional<PrintSettings>
askPrintSettingsOverWindow(const PdfMaker& makePdf, const QString& documentTitle, QWidget* parent) {
    // On the heap: it goes with its window if that is deleted while it is open.
    const QPointer<PrintPreviewDialog> dialog =
        new PrintPreviewDialog(makePdf, documentTitle, PrintDialogServices(), parent);
    runScriptDialog(*dialog);
    if (!dialog)
        return std::nullopt;
    std::optional<PrintSettings> chosen;
    if (dialog->result() == QDialog::Accepted)
        chosen = dialog->chosen();
    delete dialog.data();
    return chosen;
}
