// SPDX-License-Identifier: MIT
#pragma once

#include "demo/SiteResponse.h"

struct RecordedRequest;

// An exam paper laid out for printing, one sheet per printed page (?pages=N, 1 to 600, 4 by
// default): Chinese and English text, a score table with a coloured header, a figure, formulas
// and a full-width bordered answer card on every sheet, each marked "第 i 页 / 共 N 页". With
// ?paper=a3-landscape, b4 or 8k its CSS @page rule asks for that paper and its margins; without,
// it leaves the paper to the printer. Reports its beforeprint and afterprint to the beacon.
SiteResponse printablePaperPage(const RecordedRequest& request);
