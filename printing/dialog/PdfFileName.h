// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The file name proposed for saving a document as PDF: its title, made safe for a file name on
// every system (white space as plain spaces, no folder separators, characters Windows refuses,
// control characters, leading dots or trailing dots and spaces), at most 200 bytes in UTF-8 before
// ".pdf", and "文档.pdf" when nothing is left of the title.
QString pdfFileNameFor(const QString& documentTitle);
