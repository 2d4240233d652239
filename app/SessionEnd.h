// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSessionManager;
class QSocketNotifier;

// The ways the program is ended from outside, as signals from the event loop: SIGTERM, SIGINT
// and SIGHUP (the signal handler only writes a byte to a socket pair) and the session's end.
// The session manager first asks the program to save what it must (at a log-out, which may still
// be cancelled, or for a saved session without one); only the session's real end ends it.
// Signals that arrive before the event loop runs wait for it.
class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

signals:
    // The session manager's commit-data request: save, and go on running.
    void saving();
    // The program is to end now. `signal` is the POSIX signal number, or 0 for the session's end
    // (the application told to quit while it was not ending already). Emitted once.
    void ended(int signal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSignalByte();
    void onCommitData(QSessionManager& manager);
    void end(int signal);

    QSocketNotifier* m_notifier = nullptr;
    bool m_ended = false;
};
