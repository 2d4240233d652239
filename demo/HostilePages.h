// SPDX-License-Identifier: MIT
#pragma once

#include "demo/SiteResponse.h"

struct RecordedRequest;

// A page that misbehaves as broken or hostile pages do, to show what the shell does about it:
// ?kind=alert|confirm|prompt|print raised &n=N times in a row (1 to 1000), or without end when n
// is absent; on a click on "开始", or as soon as it loads with &auto=1. After the last one the page
// reports the answers it got to the site's beacon (?runaway=KIND&answers=A,B,...). With &guard=1
// it also asks before it is left, as a page with unsaved work does.
SiteResponse runawayPage(const RecordedRequest& request);

// A short paper that is hard to print: ?size=CSS gives its @page size (letters, digits, dots and
// spaces only, e.g. "100000mm 1mm"); ?again=afterprint or beforeprint has it call print() again
// from that event. It reports its print events to the site's beacon (?print-trap=EVENT).
SiteResponse printTrapPage(const RecordedRequest& request);
