// SPDX-License-Identifier: MIT
#include "ui/PagesClosing.h"

#include "browser/Browser.h"

#include <utility>

bool PagesClosing::ask(const QList<Browser*>& browsers, Step step,
                       std::function<void()> agreedLater, std::function<void(Browser*)> refused) {
    m_step = step;
    m_waiting.clear();
    for (Browser* browser : browsers)
        m_waiting.append(browser);
    m_allAgreed = false;
    m_agreedLater = nullptr;
    m_refused = std::move(refused);
    askNext();
    if (m_allAgreed)
        return true;
    // Still waiting for an answer, or refused.
    if (isAsking())
        m_agreedLater = std::move(agreedLater);
    return false;
}

void PagesClosing::askNext() {
    while (!m_waiting.isEmpty()) {
        const QPointer<Browser> browser = m_waiting.takeFirst();
        if (!browser)
            continue;
        m_awaiting = true;
        m_asked = browser;
        const int question = ++m_question;
        m_currentGone = connect(
            browser, &QObject::destroyed, this, [this, question] { onAnswer(question, true); },
            Qt::QueuedConnection);
        auto answer = [self = QPointer<PagesClosing>(this), question](bool mayClose) {
            if (self)
                self->onAnswer(question, mayClose);
        };
        if (m_step == Ask)
            browser->AskToClose(std::move(answer));
        else
            browser->CloseAsAgreed(std::move(answer));
        return;
    }
    m_allAgreed = true;
    if (auto agreed = std::exchange(m_agreedLater, nullptr))
        agreed();
}

void PagesClosing::onAnswer(int question, bool mayClose) {
    // Only the answer to the question being asked counts.
    if (question != m_question || !m_awaiting)
        return;
    disconnect(m_currentGone);
    m_awaiting = false;
    if (!mayClose) {
        m_waiting.clear();
        m_agreedLater = nullptr;
        if (auto refused = std::exchange(m_refused, nullptr); refused && m_asked)
            refused(m_asked);
        return;
    }
    askNext();
}
