// SPDX-License-Identifier: MIT
#pragma once

#include "demo/SiteResponse.h"

struct RecordedRequest;

// GET /quillnet/contact.html: "联系我们", with links that only an outside program opens, as
// Chinese sites have them: QQ's online service (#qq, tencent://message/?uin=...), a mail
// (#mail, mailto:) and a telephone number (#tel, tel:). "再试一次" (#repeat) goes to the QQ link
// &n=N times (default 20), 100 ms apart, as a page insisting does; with &auto=1 the page goes
// there once as it loads, with no click. Each attempt reports to the beacon (?outside=I, with
// I "auto" for the one at load).
SiteResponse contactPage(const RecordedRequest& request);

// The QQ link of the contact page.
QString contactQqLink();
