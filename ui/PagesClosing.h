// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class Browser;

// Takes the pages of a window, one after another, through a step of its close: first each is
// asked whether it may close (a page with unsaved work asks the user, one question at a time)
// and none is unloaded; once all agreed, each is closed as agreed. The first refusal ends the
// step; a browser deleted while it is waited on counts as agreeing.
class PagesClosing : public QObject {
    Q_OBJECT
public:
    enum Step {
        Ask,   // Browser::AskToClose
        Unload // Browser::CloseAsAgreed
    };

    explicit PagesClosing(QObject* parent = nullptr) : QObject(parent) {}

    // Takes each of `browsers` through `step`. Returns true when all of them agreed at once;
    // otherwise `agreedLater` runs once the last one has agreed, and never after a refusal,
    // which runs `refused` with the browser whose page refused.
    bool ask(const QList<Browser*>& browsers, Step step, std::function<void()> agreedLater,
             std::function<void(Browser*)> refused);
    // While an answer is awaited.
    bool isAsking() const { return m_awaiting; }

private:
    void askNext();
    void onAnswer(int question, bool mayClose);

    QList<QPointer<Browser>> m_waiting;
    QPointer<Browser> m_asked;
    QMetaObject::Connection m_currentGone;
    std::function<void()> m_agreedLater;
    std::function<void(Browser*)> m_refused;
    Step m_step = Ask;
    int m_question = 0;
    bool m_awaiting = false;
    bool m_allAgreed = false;
};
