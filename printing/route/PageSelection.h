// SPDX-License-Identifier: MIT
#pragma once

#include <QPageRanges>
#include <QString>
#include <optional>

// The pages of `asked` that a document of `pageCount` pages has: a range running past the end
// is cut at the last page. Nothing when none of them is there. Empty `asked` means every page.
std::optional<QPageRanges> pagesWithin(const QPageRanges& asked, int pageCount);

// How many pages `pages` holds.
int pageCountOf(const QPageRanges& pages);

// The message for a choice of pages the document does not have, in the user's words.
QString pagesOutsideMessage(const QPageRanges& asked, int pageCount);

// How many pages a PDF has; 0 when it is not one that can be read.
int pdfPageCount(const QByteArray& pdf);
