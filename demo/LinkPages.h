// SPDX-License-Identifier: MIT
#pragma once

#include "demo/SiteResponse.h"

struct RecordedRequest;

// `javascript:` links with targets, as framed sites write them. Each document defines
// `ran(what)`, which reports to the beacon where the script ran (?link=WHAT&in=DOCUMENT), so a
// script run in the wrong document says so.
//
// GET /quillnet/links.html: the document "main", holding the frames "f" and "g" and a button
// (#open-report) opening the window "report"; its links (#to-NAME) target f, g, report, _blank,
// _self, _top and "nosuch".
SiteResponse linkTargetsPage(const RecordedRequest& request);

// GET /quillnet/link-frame.html?name=NAME: the document NAME (letters only), for a frame or a
// window, with links (#to-NAME) targeting f, g, report, _parent, _top, _blank and "nosuch".
SiteResponse linkFramePage(const RecordedRequest& request);
