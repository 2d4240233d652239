// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfFileName.h"

#include "app/SafeFileName.h"

namespace {

constexpr int kMaxNameBytes = 200;

} // namespace

QString pdfFileNameFor(const QString& documentTitle) {
    // A title is no file name: no extension of its own to keep when it is cut.
    QString name = SafeFileName::shortened(
        SafeFileName::cleaned(documentTitle, {.everySystem = true}), kMaxNameBytes, false);
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    // Cut or without ".pdf", it may end in a dot or space again, or be nothing but "_".
    name = SafeFileName::cleaned(name, {.everySystem = true});
    if (name.isEmpty())
        name = QStringLiteral("文档");
    return name + QStringLiteral(".pdf");
}
