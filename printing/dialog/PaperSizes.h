// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPageSize>
#include <QString>

// The papers Chinese exam papers are set on, as the PDF destination offers them: A4 first (the
// default), A3, B4 (ISO, 250 × 353 mm, as CSS means it), 8K (270 × 390 mm, the common 8开 of
// Chinese schools), 16K (195 × 270 mm), then A5, B5, Letter and Legal.
namespace PaperSizes {

QPageSize eightK();
QPageSize sixteenK();
QList<QPageSize> pdfPapers();

// The paper's name for a list: its own name and its size in millimetres.
QString displayName(const QPageSize& paper);

// The paper in `papers` that is `wanted` (by size, whatever the name); -1 when none is.
qsizetype indexOf(const QList<QPageSize>& papers, const QPageSize& wanted);

} // namespace PaperSizes
