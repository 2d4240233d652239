// SPDX-License-Identifier: MIT
#include "browser/EmptyDocumentWindow.h"

#include "app/Application.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

// Run in the shell's own script world, so the page's scripts see neither its names nor its
// handler; only the frame itself is in the page's document, for the moment it takes to load.
// True once the frame has loaded. Safe to run again: a frame the page took out (by writing a
// new document or replacing the markup) is put back.
const char kLoadHiddenFrame[] = R"JS(
(function () {
    if (window.tikuFirstNavigationDone)
        return true;
    var frame = window.tikuFirstNavigationFrame;
    if (!frame || !frame.isConnected) {
        frame = document.createElement('iframe');
        frame.style.display = 'none';
        frame.setAttribute('aria-hidden', 'true');
        frame.addEventListener('load', function () {
            window.tikuFirstNavigationDone = true;
            frame.remove();
        });
        frame.srcdoc = '';
        window.tikuFirstNavigationFrame = frame;
        document.documentElement.appendChild(frame);
    }
    return false;
})()
)JS";

// How often the hidden frame is looked at while it loads.
constexpr int kCheckIntervalMs = 20;

// Loads the hidden frame into `page`, then shows `view`. Goes with the page.
class Preparation : public QObject {
public:
    Preparation(QWebEnginePage* page, QWebEngineView* view)
        : QObject(page), m_page(page), m_view(view) {
        m_check.setSingleShot(true);
        m_check.setInterval(kCheckIntervalMs);
        connect(&m_check, &QTimer::timeout, this, Application::guarded([this] { check(); }));
        // A window whose renderer stopped answers no more scripts; it shows the shell's notice,
        // and its reload navigates, which makes the preferences.
        connect(page, &QWebEnginePage::renderProcessTerminated, this,
                Application::guarded([this] { showView(); }));
        check();
    }

private:
    void check() {
        m_page->runJavaScript(QString::fromLatin1(kLoadHiddenFrame),
                              QWebEngineScript::ApplicationWorld,
                              [self = QPointer<Preparation>(this)](const QVariant& done) {
                                  if (self)
                                      Application::guard([&] { self->onChecked(done.toBool()); });
                              });
    }

    void onChecked(bool done) {
        if (!done) {
            m_check.start();
            return;
        }
        showView();
    }

    void showView() {
        m_check.stop();
        if (m_view)
            m_view->show();
        deleteLater();
    }

    QWebEnginePage* m_page;
    QPointer<QWebEngineView> m_view;
    QTimer m_check;
};

} // namespace

namespace EmptyDocumentWindow {

bool isEmptyDocument(const QUrl& requestedUrl) {
    return requestedUrl.isEmpty() || (requestedUrl.scheme() == QLatin1String("about") &&
                                      requestedUrl.path() == QLatin1String("blank"));
}

bool engineNeedsPreparation() {
    static const bool needed =
        QVersionNumber::fromString(QLatin1String(qWebEngineVersion())) < QVersionNumber(6, 8);
    return needed;
}

void openIn(QWebEngineNewWindowRequest& request, QWebEnginePage* page) {
    QWebEngineView* view = QWebEngineView::forPage(page);
    if (!view || !engineNeedsPreparation() || !isEmptyDocument(request.requestedUrl())) {
        request.openIn(page);
        return;
    }
    // Hidden before the window's document arrives in it, so that nothing of it is painted.
    view->hide();
    request.openIn(page);
    new Preparation(page, view);
}

} // namespace EmptyDocumentWindow
