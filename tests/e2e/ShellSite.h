// SPDX-License-Identifier: MIT
#pragma once

#include "browser/BrowserProfile.h"
#include "demo/DemoServer.h"

#include <QWebEngineProfile>
#include <memory>

// What the shells of a test stand on: the demo server on loopback and the shell's profile, made
// together once for a test program (in initTestCase) or for one case. The profile goes first,
// when this does; every shell made on it must be gone by then.
class ShellSite {
public:
    ShellSite() = default;
    ShellSite(const ShellSite&) = delete;
    ShellSite& operator=(const ShellSite&) = delete;

    // Starts the server and makes the profile; false, with errorString() saying why, when the
    // server cannot listen.
    bool open() {
        if (server.listen() == 0)
            return false;
        m_profile.reset(createShellProfile());
        return true;
    }
    QString errorString() const { return server.errorString(); }
    QWebEngineProfile* profile() const { return m_profile.get(); }

    DemoServer server;

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
};
