// SPDX-License-Identifier: MIT
#pragma once

#include <cups/cups.h>

// A connection of its own to the CUPS server libcups is pointed at (the system's, or
// CUPS_SERVER), for one thread. Every wait on it ends after `timeoutSeconds` without progress, so
// that a server that stops answering fails the request rather than hold the thread for good.
class CupsConnection {
public:
    explicit CupsConnection(double timeoutSeconds);
    // To `server` (a host name, or a Unix socket's path) at `port`.
    CupsConnection(double timeoutSeconds, const char* server, int port);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // Null when the server could not be reached.
    http_t* http() const { return m_http; }
    explicit operator bool() const { return m_http != nullptr; }

private:
    http_t* m_http = nullptr;
};
