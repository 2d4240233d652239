// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PagesPerSheet.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <functional>

// `pdf` with its pages placed `perSheet` to a sheet of `paper`, as PagesPerSheet lays them out:
// each page becomes a form XObject drawn scaled on its sheet, so that its text stays text and its
// fonts stay embedded. Empty, with the reason in `*error`, when `pdf` cannot be read or written.
QByteArray placePagesOnSheets(const QByteArray& pdf, const QPageSize& paper, int perSheet,
                              QString* error);

// `pdf` with each page drawn as it is (unscaled, as a form XObject) on a paper of its own:
// `paperFor(index, size)` gives, for the page at `index` that is `size` points, the paper's size
// and the page's place on it (points from its top-left corner). Empty, with the reason in
// `*error`, when `pdf` cannot be read or written.
QByteArray placePagesOnPapers(const QByteArray& pdf,
                              const std::function<PagesPerSheet::Sheet(int, QSizeF)>& paperFor,
                              QString* error);
