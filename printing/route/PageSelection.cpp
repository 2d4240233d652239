// SPDX-License-Identifier: MIT
#include "printing/route/PageSelection.h"

#include <QBuffer>
#include <QPdfDocument>

// A result is never an empty set of ranges: that would mean every page to whoever reads it next,
// so it is nullopt instead.
std::optional<QPageRanges> pagesWithin(const QPageRanges& asked, int pageCount) {
    if (pageCount <= 0)
        return std::nullopt;
    QPageRanges within;
    if (asked.isEmpty()) {
        within.addRange(1, pageCount);
        return within;
    }
    // Of 3-5, 8-12 and 20 in a document of 10 pages, 3-5 stays, 8-12 becomes 8-10 and 20 is
    // dropped.
    for (const QPageRanges::Range& range : asked.toRangeList())
        if (range.from >= 1 && range.from <= pageCount)
            within.addRange(range.from, qMin(range.to, pageCount));
    if (within.isEmpty())
        return std::nullopt;
    return within;
}

// Both ends of a range count, so 3-5 is three pages. Empty ranges give 0, not every page: pass
// them through pagesWithin first.
int pageCountOf(const QPageRanges& pages) {
    int count = 0;
    for (const QPageRanges::Range& range : pages.toRangeList())
        count += range.to - range.from + 1;
    return count;
}

QString pagesOutsideMessage(const QPageRanges& asked, int pageCount) {
    return QStringLiteral("所选页码 %1 超出范围：本文档共 %2 页。")
        .arg(asked.toString(), QString::number(pageCount));
}

int pdfPageCount(const QByteArray& pdf) {
    // Declared before the document that reads from it, so that it is destroyed after it.
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    QPdfDocument document(nullptr);
    document.load(&buffer);
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0;
}
