// SPDX-License-Identifier: MIT
#pragma once

#include "demo/SiteResponse.h"

struct RecordedRequest;

// Downloads named as servers name them, old and hostile ones included.
//
// GET /quillnet/dl/file?name=BYTES[&star=UTF8]: a small attachment whose Content-Disposition
// carries `filename="BYTES"` exactly as sent (percent-decoded, written raw: GBK, UTF-8, path
// separators, control characters), and with `star` also `filename*=UTF-8''STAR`.
SiteResponse namedDownload(const RecordedRequest& request);

// GET /quillnet/dl/page.html?charset=CS&name=BYTES: a page served in charset CS (default UTF-8)
// that offers the download named BYTES three ways: a link (#link), a button opening it as a
// pop-up (#popup), and a `javascript:` link with a target (#script-link) whose script reports
// to the beacon (?script-link=ran).
SiteResponse downloadOffersPage(const RecordedRequest& request);

// What namedDownload sends as the file's content.
QByteArray namedDownloadContent();
