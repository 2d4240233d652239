// SPDX-License-Identifier: MIT
#pragma once

#include "demo/SiteResponse.h"

struct RecordedRequest;

// An exam paper laid out for printing, one sheet per printed page (?pages=N, 1 to 600, 4 by
// default): Chinese and English text, a score table with a coloured header, a figure, formulas
// and a full-width bordered answer card on every sheet, each marked "第 i 页 / 共 N 页". With
// ?paper=NAME its CSS @page rules ask for a paper and its margins in one of the ways real pages
// do (a3-landscape, b4, 8k; first-page, named-wide, named-margins; screen-only, important,
// supports, media-print; linked, imported, script-added; cdn..., from the sheet server
// ?sheets=HOST:PORT); without, it leaves the paper to the printer. Reports its beforeprint and
// afterprint to the beacon.
SiteResponse printablePaperPage(const RecordedRequest& request);

// /quillnet/paper-sheet.css?rule=a5|session|import[&cors=1][&attachment=1]: a style sheet with an
// @page rule, as a CDN serves it (with Access-Control-Allow-Origin: * when cors=1, as a file to
// save when attachment=1); "session" gives its margins only with the paper-session cookie.
SiteResponse paperSheet(const RecordedRequest& request);
