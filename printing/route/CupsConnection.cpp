// SPDX-License-Identifier: MIT
#include "printing/route/CupsConnection.h"

// Opens a libcups HTTP connection owned by the object, with the same limit in seconds on
// connecting and on each later wait, and closes it on destruction if it was opened.
CupsConnection::CupsConnection(double timeoutSeconds)
    : CupsConnection(timeoutSeconds, cupsServer(), ippPort()) {}

CupsConnection::CupsConnection(double timeoutSeconds, const char* server, int port) {
    m_http = httpConnect2(server, port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          int(timeoutSeconds * 1000), nullptr);
    if (m_http)
        httpSetTimeout(m_http, timeoutSeconds, nullptr, nullptr);
}

CupsConnection::~CupsConnection() {
    if (m_http)
        httpClose(m_http);
}
