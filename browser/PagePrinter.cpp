// SPDX-License-Identifier: MIT
#include "browser/PagePrinter.h"

#include "app/Application.h"
#include "browser/PrintDialogRun.h"
#include "printing/route/PrintEvents.h"
#include "printing/route/PrintJob.h"

#include <QApplication>
#include <QWebEngineView>
#include <utility>

namespace {

PagePrinter::SettingsDialog& currentDialog() {
    static PagePrinter::SettingsDialog dialog = askPrintSettingsOverWindow;
    return dialog;
}

// The windows showing a print dialog. A page may call window.print() again while its dialog is
// open (the engine does not wait for it); every such call would open one more nested dialog.
QList<const QWidget*>& windowsAsking() {
    static QList<const QWidget*> windows;
    return windows;
}

// Marks `window` as asking for as long as it lives, set before the dialog's loop runs.
class AskingWindow {
public:
    explicit AskingWindow(const QWidget* window) : m_window(window) {
        windowsAsking().append(window);
    }
    ~AskingWindow() { windowsAsking().removeOne(m_window); }
    AskingWindow(const AskingWindow&) = delete;
    AskingWindow& operator=(const AskingWindow&) = delete;

private:
    const QWidget* m_window;
};

} // namespace

PagePrinter::PagePrinter(QWebEngineView* view) : QObject(view), m_view(view) {
    installPrintEventGate(view->page()->profile());
}

PagePrinter::~PagePrinter() = default;

void PagePrinter::setSettingsDialog(SettingsDialog dialog) {
    currentDialog() = dialog ? std::move(dialog) : SettingsDialog(askPrintSettingsOverWindow);
}

QString PagePrinter::documentTitle() const {
    const QString title = m_view->page()->title().trimmed();
    return title.isEmpty() ? m_view->page()->url().toDisplayString() : title;
}

bool PagePrinter::printForPage() {
    if (m_pagePrintsWait || !print()) {
        emit pagePrintRefused();
        return false;
    }
    return true;
}

void PagePrinter::waitForUserAction() {
    if (std::exchange(m_pagePrintsWait, true))
        return;
    qApp->installEventFilter(this);
}

bool PagePrinter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (m_view && widget && widget->window() == m_view->window()) {
        m_pagePrintsWait = false;
        qApp->removeEventFilter(this);
    }
    return false;
}

bool PagePrinter::print() {
    if (m_job || !m_view)
        return false;
    QWidget* window = m_view->window();
    if (windowsAsking().contains(window))
        return false;
    // Idempotent; for a page of another profile the view took since.
    installPrintEventGate(m_view->page()->profile());
    const QString title = documentTitle();
    auto job = std::make_unique<PrintJob>(m_view->page(), title);
    std::optional<PrintSettings> settings;
    {
        const QPointer<PagePrinter> self(this);
        const AskingWindow asking(window);
        m_asking = true;
        settings = currentDialog()(job->previewMaker(), title, window);
        // The tab may have been closed while the dialog was open.
        if (!self)
            return false;
        m_asking = false;
        waitForUserAction();
        if (!m_view) {
            emit idle();
            return false;
        }
    }
    if (!settings) {
        job->cancel();
        emit idle();
        return false;
    }
    m_job = std::move(job);
    connect(m_job.get(), &PrintJob::finished, this,
            Application::guarded([this](bool ok, const QString& error, const QString& details) {
                m_job.release()->deleteLater();
                const QPointer<PagePrinter> self(this);
                if (!ok && !error.isEmpty())
                    Application::showException(error, details);
                if (self)
                    emit finished(ok);
                if (self)
                    emit idle();
            }));
    m_job->start(*settings);
    return true;
}
