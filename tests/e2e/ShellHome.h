// SPDX-License-Identifier: MIT
#pragma once

#include "demo/DemoServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The shell program's own settings, data, cache and runtime folder, headless, its start page on
// `host` ("127.0.0.1:PORT"), by default the demo server; every start made from it is of the same
// user and profile. TIKU_SHELL_PROGRAM names the program.
class ShellHome {
public:
    explicit ShellHome(const DemoServer& server) : ShellHome(server.hostAndPort()) {}
    explicit ShellHome(const QString& host) {
        QSettings settings(m_home.filePath(QStringLiteral("config/tiku-shell/tiku-shell.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("server/start_host"), host);
        settings.setValue(QStringLiteral("server/scan_host"), host);
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath("data"));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath("cache"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        if (m_environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
            m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    bool isValid() const { return m_home.isValid(); }
    // A path in the home, for what the test puts there of its own.
    QString filePath(const QString& name) const { return m_home.filePath(name); }
    QString runtimeFolder() const { return m_home.filePath(QStringLiteral("run")); }
    QProcessEnvironment& environment() { return m_environment; }

    std::unique_ptr<QProcess>
    start(const QStringList& arguments = {},
          QProcess::ProcessChannelMode channels = QProcess::SeparateChannels) {
        auto shell = std::make_unique<QProcess>();
        shell->setProcessEnvironment(m_environment);
        shell->setProcessChannelMode(channels);
        shell->start(QStringLiteral(TIKU_SHELL_PROGRAM), arguments);
        return shell;
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

// Ends a shell the test started, by its own process.
inline void endShell(QProcess& shell) {
    if (shell.state() == QProcess::NotRunning)
        return;
    shell.terminate();
    if (!shell.waitForFinished(20000)) {
        shell.kill();
        shell.waitForFinished(20000);
    }
}

// How often the server was asked for the start page.
inline int startPageRequests(const DemoServer& server) {
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.method == "GET" && request.path == QLatin1String("/quillnet/");
    return count;
}

// Waits until `shell` has asked `server` for its start page, or has ended; false when neither
// happened within a minute.
inline bool waitForStartPageOrEnd(const DemoServer& server, const QProcess& shell) {
    return QTest::qWaitFor(
        [&] { return startPageRequests(server) > 0 || shell.state() == QProcess::NotRunning; },
        60000);
}
