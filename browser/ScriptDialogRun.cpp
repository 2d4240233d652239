// SPDX-License-Identifier: MIT
#include "browser/ScriptDialogRun.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

const char* const kClosedProperty = "tikuScriptDialogsClosed";
int openScriptDialogs = 0;

QList<const QWidget*>& windowsShowingScriptDialogs() {
    static QList<const QWidget*> windows;
    return windows;
}

bool isUserInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return event->isInputEvent();
    }
}

// Keeps input away from one window while its box is open, as modality would, but lets the
// window's close through (modality would drop it) and answers it by closing the box.
class WindowInputBlock : public QObject {
public:
    WindowInputBlock(QWidget* window, QDialog* box) : m_window(window), m_box(box) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // isNull() reads the guards without casting: the filter also sees the events a box's
        // children send while the box itself is being destroyed.
        if (m_window.isNull() || m_box.isNull())
            return false;
        if (receiver == m_window.data() && event->type() == QEvent::Close) {
            m_window->setProperty(kClosedProperty, true);
            m_box->reject();
            return false;
        }
        if (receiver == m_window.data() && event->type() == QEvent::WindowActivate) {
            // A click on the window brings the box back to the front, where the input goes.
            QTimer::singleShot(0, m_box, [box = m_box] {
                box->raise();
                box->activateWindow();
            });
            return false;
        }
        return isUserInput(event) && belongsToWindow(receiver);
    }

private:
    bool belongsToWindow(QObject* receiver) const {
        if (receiver->isWindowType())
            return receiver == m_window->windowHandle();
        // Shortcuts and actions stand for the widget they belong to.
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget)
            widget = qobject_cast<QWidget*>(receiver->parent());
        return widget && widget->window() == m_window.data();
    }

    QPointer<QWidget> m_window;
    QPointer<QDialog> m_box;
};

} // namespace

void runScriptDialog(QDialog& box) {
    QWidget* window = box.parentWidget() ? box.parentWidget()->window() : nullptr;
    if (!window) {
        box.exec();
        return;
    }
    // One at a time: a second box over the same window would nest its loop in the first one's,
    // which could then neither answer first nor survive its tab going inside the second.
    if (windowsShowingScriptDialogs().contains(window))
        return;
    windowsShowingScriptDialogs().append(window);
    {
        const WindowInputBlock block(window, &box);
        box.setModal(false);
        box.setWindowModality(Qt::NonModal);
        QEventLoop loop;
        QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
        // The box goes with its page's view when the tab is deleted while it is open.
        QObject::connect(&box, &QObject::destroyed, &loop, &QEventLoop::quit);
        box.show();
        ++openScriptDialogs;
        if (box.isVisible())
            loop.exec(QEventLoop::DialogExec);
        --openScriptDialogs;
    }
    windowsShowingScriptDialogs().removeOne(window);
}

bool scriptDialogOpen() {
    return openScriptDialogs > 0;
}

bool scriptDialogsClosedIn(const QObject* window) {
    return window && window->property(kClosedProperty).toBool();
}

void allowScriptDialogsAgainIn(QObject* window) {
    if (window)
        window->setProperty(kClosedProperty, QVariant());
}
