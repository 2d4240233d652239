// SPDX-License-Identifier: MIT
#pragma once

class QWebEngineProfile;

// A `javascript:` link with a target (`<a href="javascript:..." target="_blank">`) would make
// the engine open an empty window in which the script never runs. In pages of `profile` such a
// link runs its script in its own page, where it was written for, and opens no window.
void runScriptLinksInTheirPage(QWebEngineProfile* profile);
