// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QPageLayout>

// The paper a PDF's first page is on: `asked` when the page has its size, else `asked` on the
// page's own size (the engine lays a page out on its CSS `size` whatever it was given), so that
// what follows the PDF (the printer's media) asks for the paper its pages really are.
QPageLayout paperOfPdf(const QByteArray& pdf, const QPageLayout& asked);
