// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

// A Wayland compositor of the test's own (weston's headless backend) whose one output has the
// given scale, as a desktop set to 200 % has; its socket in a runtime folder of its own. Gone with
// the object, and with the test's process however that ends. error() says why it could not be had.
class HeadlessWeston {
public:
    explicit HeadlessWeston(int scale) {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty()) {
            m_error = QStringLiteral("weston is not installed (Debian package weston)");
            return;
        }
        QFile::setPermissions(m_runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                 QStringLiteral("--width=1440"), QStringLiteral("--height=900"),
                                 QStringLiteral("--scale=%1").arg(scale),
                                 QStringLiteral("--socket=") + socket(),
                                 QStringLiteral("--no-config"), QStringLiteral("--idle-time=0")});
        const QString path = QDir(m_runtime.path()).filePath(socket());
        if (!QTest::qWaitFor(
                [&] { return QFile::exists(path) || m_process.state() == QProcess::NotRunning; },
                20000) ||
            m_process.state() == QProcess::NotRunning)
            m_error = QStringLiteral("weston did not start: ") +
                      QString::fromLocal8Bit(m_process.readAll()).trimmed().section(u'\n', -1);
    }
    ~HeadlessWeston() {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    QString error() const { return m_error; }
    QString socket() const { return QStringLiteral("wayland-test"); }
    QString runtimeFolder() const { return m_runtime.path(); }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
    QString m_error;
};
