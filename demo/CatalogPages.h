// SPDX-License-Identifier: MIT
#pragma once

#include "demo/SiteResponse.h"

struct RecordedRequest;

// Pages built from the paper catalog. Each takes the request for its query and cookies.
SiteResponse startPage(const RecordedRequest& request);
SiteResponse paperListPage(const RecordedRequest& request);
SiteResponse paperPage(const RecordedRequest& request); // ?id=N
SiteResponse questionListPage(const RecordedRequest& request);
SiteResponse searchPage(const RecordedRequest& request);   // ?q=TEXT
SiteResponse previewPopup(const RecordedRequest& request); // ?q=QUESTION_ID
SiteResponse answerPopup(const RecordedRequest& request);  // ?q=QUESTION_ID
SiteResponse detailPopup(const RecordedRequest& request);  // ?q=QUESTION_ID, an editing form
// ?id=N, the first paper by default; &window=write|fill&now=1 choose how its print window is built
SiteResponse printPage(const RecordedRequest& request);
SiteResponse scanPage(const RecordedRequest& request); // ?code=BARCODE
// Opens many question previews at once (?n=N pop-ups; with &auto=1 as soon as it loads).
SiteResponse batchPreviewPage(const RecordedRequest& request);
// Opens question details one pop-up at a time (?n=N), each 100 ms after the one before has
// loaded; with &auto=1 as soon as it loads. Reports each pop-up's load time to the beacon.
SiteResponse detailBatchPage(const RecordedRequest& request);
