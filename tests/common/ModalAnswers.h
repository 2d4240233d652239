// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the modal windows that open while it lives, as a person at the screen would, for a
// test that makes a call whose own event loop shows them (QDialog::exec), and the boxes pages
// open over their window (their print dialog, script dialogs). Each window on top is
// handed to `answer` at every look, a few times a second, until it returns true for it; a window
// comes to `answer` again when it is on top again after another one. An answer that opens a
// further modal window must be queued (QTimer::singleShot(0, ...)): the looks go on only once
// the answer has returned.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<bool(QWidget*)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_look, &QTimer::timeout, [this] {
            QWidget* open = QApplication::activeModalWidget();
            // A page's dialog is a box over its window that leaves the window's close through.
            if (!open)
                open = openPageDialog();
            // A window gone clears the pointer, so a new one at the same address is answered.
            if (open && open != m_answered && open->isVisible() && m_answer(open))
                m_answered = open;
        });
        m_look.start(20);
    }

private:
    static QWidget* openPageDialog() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (dialog && dialog->isVisible() && !dialog->isModal())
                return dialog;
        }
        return nullptr;
    }

    std::function<bool(QWidget*)> m_answer;
    QPointer<QWidget> m_answered;
    QTimer m_look;
};
