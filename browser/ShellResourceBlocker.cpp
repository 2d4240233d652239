// SPDX-License-Identifier: MIT
#include "browser/ShellResourceBlocker.h"

void ShellResourceBlocker::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().scheme() == QLatin1String("qrc"))
        info.block(true);
}
