// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QMessageBox;
class QWidget;

// What the window tells of the jobs at printers: each word in its status line, a box that asks
// whether to cancel a job that is stuck (closed again when the job moves on), a box for a job the
// printer gave up on and for a hand-over that failed after its tab went.
class PrintJobNotices : public QObject {
    Q_OBJECT
public:
    using StatusLine = std::function<void(const QString& text)>;
    PrintJobNotices(QWidget* window, StatusLine statusLine);

private:
    void ask(int jobId, const QString& question);
    void tell(const QString& text);
    void settle(int jobId);

    QWidget* m_window;
    QHash<int, QPointer<QMessageBox>> m_questions;
};

// Before the window closes: a job still being handed to a printer's queue is waited for a few
// seconds, then the user is asked (over `parent`, when `ask`) whether to cancel it or keep the
// window open; the box goes by itself when the hand-over ends. True when the window may close.
bool settlePrintsBeforeClose(QWidget* parent, bool ask);
