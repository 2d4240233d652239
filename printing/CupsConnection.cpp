// SPDX-License-Identifier: MIT
#include "printing/CupsConnection.h"

CupsConnection::CupsConnection(double timeoutSeconds) {
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          int(timeoutSeconds * 1000), nullptr);
    if (m_http)
        httpSetTimeout(m_http, timeoutSeconds, nullptr, nullptr);
}

CupsConnection::~CupsConnection() {
    if (m_http)
        httpClose(m_http);
}
