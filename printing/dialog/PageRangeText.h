// SPDX-License-Identifier: MIT
#pragma once

#include <QPageRanges>
#include <QString>

// The pages a user typed into the print dialog ("1-3, 5, 8-"), read against the document's page
// count. Commas and hyphens may be ASCII or full-width, as a Chinese input method types them;
// "8-" runs to the last page and "-3" starts at the first. Overlapping ranges merge.
struct PageRangeText {
    QPageRanges pages; // the pages to print, when `error` is empty
    QString error;     // why the text cannot be printed, in the user's words

    bool ok() const { return error.isEmpty(); }

    static PageRangeText parse(const QString& text, int pageCount);
};
