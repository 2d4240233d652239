// SPDX-License-Identifier: MIT
#pragma once

class QWebEngineProfile;

// A `javascript:` link whose target is `_blank`, or a name no frame or window has, would make the
// engine open an empty window in which the script never runs. In pages of `profile` such a link
// runs its script in its own document, where it was written for, and opens no window; one whose
// target names a frame or window that exists runs there, as in browsers.
void runScriptLinksInTheirPage(QWebEngineProfile* profile);
