// SPDX-License-Identifier: MIT
#include "printing/route/PdfPaper.h"

#include "printing/route/CssPageRule.h"

#include <QBuffer>
#include <QPdfDocument>

QPageLayout paperOfPdf(const QByteArray& pdf, const QPageLayout& asked) {
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly))
        return asked;
    QPdfDocument document(nullptr);
    document.load(&buffer);
    // A PDF that cannot be read keeps the layout asked for, so the caller gets no sign of the
    // failure.
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return asked;
    constexpr double mmPerPoint = 25.4 / 72;
    const QSizeF page = document.pagePointSize(0) * mmPerPoint;
    const QSizeF laidOut = asked.fullRect(QPageLayout::Millimeter).size();
    // Engines round a page's box to whole points either way.
    if (qAbs(page.width() - laidOut.width()) < 1 && qAbs(page.height() - laidOut.height()) < 1)
        return asked;
    return withPaperSize(asked, page.width(), page.height());
}
