// SPDX-License-Identifier: MIT
#include "app/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalSockets[2] = {-1, -1};

// Only what is safe in a signal handler: the signal's number goes to the event loop. The write
// never blocks (a full socket already holds a byte to wake the loop), and the interrupted code
// finds errno as it left it.
void onSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEnd::onCommitData,
                Qt::DirectConnection);
        // At the session's real end the session manager has the application quit.
        app->installEventFilter(this);
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0 ||
        ::fcntl(signalSockets[0], F_SETFL, ::fcntl(signalSockets[0], F_GETFL) | O_NONBLOCK) != 0) {
        qWarning("tiku-shell: cannot watch for SIGTERM, SIGINT and SIGHUP: socketpair failed");
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::onSignalByte);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
}

SessionEnd::~SessionEnd() {
    if (!m_notifier)
        return;
    for (const int signal : kEndingSignals)
        std::signal(signal, SIG_DFL);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void SessionEnd::onSignalByte() {
    unsigned char byte = 0;
    if (::read(signalSockets[1], &byte, 1) == 1)
        end(byte);
}

// Answered while the session manager waits. Qt's documentation says not to quit here: the
// log-out may be cancelled, or the session only saved.
void SessionEnd::onCommitData(QSessionManager&) {
    emit saving();
}

// Seen before the application acts on it, which closes the windows first.
bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        end(0);
    return QObject::eventFilter(watched, event);
}

void SessionEnd::end(int signal) {
    if (std::exchange(m_ended, true))
        return;
    emit ended(signal);
}
