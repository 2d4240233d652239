// SPDX-License-Identifier: MIT
#include "browser/WebBrowser.h"

#include "app/Application.h"
#include "app/ShellError.h"
#include "browser/EmptyDocumentWindow.h"
#include "browser/FindBar.h"
#include "browser/HiddenViewBuffers.h"
#include "browser/HttpHeaders.h"
#include "browser/LoadErrorPage.h"
#include "browser/PagePrinter.h"
#include "browser/ShellPage.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <iterator>
#include <memory>
#include <utility>

namespace {

QUrl checkedUrl(const char* operation, const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw ShellError(QStringLiteral("%1 failed: '%2' is not a valid address")
                             .arg(QLatin1String(operation), text));
    return url;
}

} // namespace

WebBrowser::WebBrowser(QWebEngineProfile* profile, QWidget* parent) : Browser(parent) {
    m_view = new QWebEngineView(this);
    // The page must exist before anything asks the view for one, or the view would make a page
    // of the off-the-record default profile.
    m_page = new ShellPage(profile, m_view);
    m_view->setPage(m_page);
    // Background tabs would otherwise each keep window-sized buffers.
    releaseBuffersWhileHidden(m_view);
    m_printer = new PagePrinter(m_view);
    // The find bar and the crash notice are made when first needed: every pop-up is a browser,
    // and most never show either.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_view, 1);
    setFocusProxy(m_view);
    // The engine never opens its own context menu, neither for a right-click (the shell's menu
    // comes from the application-wide event filter) nor for the keyboard's menu key.
    m_view->setContextMenuPolicy(Qt::PreventContextMenu);
    connectPage();
    addShortcuts();
}

WebBrowser::~WebBrowser() {
    // The view, its page and the page's actions go after this destructor and may still signal
    // while they go; no handler may run for a browser being deleted.
    clearHandlers();
    m_closeAnswer = nullptr;
    m_askAnswer = nullptr;
    m_page->setNavigationFilter(nullptr);
    m_page->disconnect(this);
    m_page->action(QWebEnginePage::Back)->disconnect(this);
    m_page->action(QWebEnginePage::Forward)->disconnect(this);
    m_view->disconnect(this);
    if (m_errorPage)
        m_errorPage->disconnect(this);
}

void WebBrowser::connectPage() {
    m_page->setNavigationFilter(
        [this](const QUrl& url, QWebEnginePage::NavigationType, bool isMainFrame) {
            return onNavigationRequest(url, isMainFrame);
        });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_busy = true;
        if (m_crashNotice)
            m_crashNotice->hide();
        raiseDownloadBegin();
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_busy = false;
        m_hasDocument = m_hasDocument || ok;
        QPointer<WebBrowser> self(this);
        raiseDownloadComplete();
        if (self)
            ReportCommandStates();
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            Application::guarded(
                [this](const QWebEngineLoadingInfo& loading) { onLoadingChanged(loading); }));
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] { raiseTitleChange(); });
    // Queued: the engine is still inside the download's signal, and the tab may go.
    connect(m_page, &ShellPage::openedOnlyForDownload, this, &WebBrowser::raiseDownloadOnly,
            Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] { raiseTitleChange(); });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                onRenderProcessTerminated(status);
            });
    // The page agrees to close (its beforeunload handler let it, or the user chose to leave).
    connect(m_page, &QWebEnginePage::windowCloseRequested, this,
            [this] { answerCloseRequest(true); });
    connect(m_page, &ShellPage::leaveRefused, this, [this] { answerCloseRequest(false); });
    connect(m_view, &QWebEngineView::printRequested, this, [this] { m_printer->printForPage(); });
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { onNewWindowRequested(request); });
    connect(m_page->action(QWebEnginePage::Back), &QAction::changed, this, [this] {
        raiseCommandStateChange(CSC_NAVIGATEBACK,
                                m_page->action(QWebEnginePage::Back)->isEnabled());
    });
    connect(m_page->action(QWebEnginePage::Forward), &QAction::changed, this, [this] {
        raiseCommandStateChange(CSC_NAVIGATEFORWARD,
                                m_page->action(QWebEnginePage::Forward)->isEnabled());
    });
}

void WebBrowser::addShortcuts() {
    // Only while the focus is in this tab, so each tab answers for itself.
    const auto add = [this](const QKeySequence& keys, void (WebBrowser::*action)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this,
                Application::guarded([this, action] { (this->*action)(); }));
    };
    add(QKeySequence::Print, &WebBrowser::printPage);
    add(QKeySequence::Find, &WebBrowser::openFindBar);
    add(QKeySequence::ZoomIn, &WebBrowser::zoomIn);
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), &WebBrowser::zoomIn);
    add(QKeySequence::ZoomOut, &WebBrowser::zoomOut);
    add(QKeySequence(Qt::CTRL | Qt::Key_0), &WebBrowser::resetZoom);
}

void WebBrowser::printPage() {
    m_printer->print();
}

void WebBrowser::openFindBar() {
    if (!m_findBar) {
        m_findBar = new FindBar(m_page, this);
        m_layout->addWidget(m_findBar);
    }
    m_findBar->open();
}

void WebBrowser::showCrashNotice() {
    if (!m_crashNotice) {
        m_crashNotice = new QLabel(
            QStringLiteral("此页面已停止运行（显示它的进程意外退出）。按 F5 重新加载。"), this);
        m_crashNotice->setObjectName(QStringLiteral("crashNotice"));
        m_crashNotice->setAlignment(Qt::AlignCenter);
        m_crashNotice->setWordWrap(true);
        m_layout->insertWidget(0, m_crashNotice);
    }
    m_crashNotice->show();
}

// The engine's own error page is off (BrowserProfile): the shell's says why, in Chinese.
void WebBrowser::onLoadingChanged(const QWebEngineLoadingInfo& loading) {
    if (loading.status() == QWebEngineLoadingInfo::LoadStartedStatus && m_errorPage) {
        m_errorPage->hide();
        m_view->show();
        return;
    }
    if (loading.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
        loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
        !LoadErrorPage::shownFor(loading.errorCode()))
        return;
    if (!m_errorPage) {
        m_errorPage = new LoadErrorPage(this);
        m_layout->insertWidget(0, m_errorPage, 1);
        connect(m_errorPage, &LoadErrorPage::retryRequested, this,
                Application::guarded([this](const QUrl& url) { m_page->load(url); }));
    }
    const int certificateProblem =
        loading.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain
            ? m_page->certificateProblemOf(loading.url())
            : 0;
    m_view->hide();
    m_errorPage->showFailure(loading.url(),
                             certificateProblem ? certificateProblem : loading.errorCode());
}

namespace {
const qreal kZoomSteps[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                            1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
}

void WebBrowser::zoomIn() {
    for (const qreal step : kZoomSteps)
        if (step > m_view->zoomFactor() + 0.001) {
            m_view->setZoomFactor(step);
            return;
        }
}

void WebBrowser::zoomOut() {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_view->zoomFactor() - 0.001) {
            m_view->setZoomFactor(*it);
            return;
        }
}

void WebBrowser::resetZoom() {
    m_view->setZoomFactor(1.0);
}

// A stopped renderer leaves the tab blank and no load finishes: say so, and let the status line
// leave "opening".
void WebBrowser::onRenderProcessTerminated(int status) {
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    showCrashNotice();
    m_busy = false;
    raiseDownloadComplete();
}

// Also after every load, not only when the engine's actions change, so a fresh pop-up tells
// where it can go too, as the most recent notification decides the toolbar's state.
void WebBrowser::ReportCommandStates() {
    QPointer<WebBrowser> self(this);
    raiseCommandStateChange(CSC_NAVIGATEBACK, m_page->action(QWebEnginePage::Back)->isEnabled());
    if (self)
        raiseCommandStateChange(CSC_NAVIGATEFORWARD,
                                m_page->action(QWebEnginePage::Forward)->isEnabled());
}

bool WebBrowser::onNavigationRequest(const QUrl& url, bool isMainFrame) {
    BeforeNavigateArgs args;
    args.pDisp = m_page;
    args.URL = url.toString();
    args.TargetFrameName = isMainFrame ? QString() : QStringLiteral("_frame");
    bool cancel = false;
    raiseBeforeNavigate2(args, cancel);
    return !cancel;
}

// The request only lives during the signal: it is opened in the handed-back page right here.
void WebBrowser::onNewWindowRequested(QWebEngineNewWindowRequest& request) {
    BrowserDispatch target = nullptr;
    bool cancel = false;
    const QPointer<QWebEngineProfile> profile = m_page->profile();
    raiseNewWindow2(target, cancel);
    if (cancel || !target)
        return;
    auto* page = qobject_cast<QWebEnginePage*>(target);
    if (!page)
        return;
    if (page->profile() != profile) {
        Application::showException(
            QStringLiteral("The new window was not opened: its page belongs to another profile"));
        return;
    }
    EmptyDocumentWindow::openIn(request, page);
    // Names of the pop-up's downloads are read in its opener's charset until it has its own.
    if (auto* popup = qobject_cast<ShellPage*>(page))
        popup->setDocumentCharset(m_page->documentCharset());
}

void WebBrowser::Navigate(const QString& url) {
    m_page->load(checkedUrl("Navigate", url));
}

void WebBrowser::Navigate2(const QString& url, int /*flags*/, const QString& /*targetFrameName*/,
                           const QByteArray& postData, const QString& headers) {
    QWebEngineHttpRequest request(checkedUrl("Navigate2", url), QWebEngineHttpRequest::Post);
    for (const auto& [name, value] : parseHeaderLines(headers))
        request.setHeader(name, value);
    request.setPostData(postData);
    m_page->load(request);
}

void WebBrowser::GoBack() {
    if (!m_page->history()->canGoBack())
        throw ShellError(QStringLiteral("Cannot go back: there is no earlier page in this tab"));
    m_page->history()->back();
}

void WebBrowser::GoForward() {
    if (!m_page->history()->canGoForward())
        throw ShellError(QStringLiteral("Cannot go forward: there is no later page in this tab"));
    m_page->history()->forward();
}

void WebBrowser::Refresh() {
    // The failed address was never shown: reloading would bring back the page before it.
    if (m_errorPage && m_errorPage->isVisibleTo(this)) {
        m_page->load(m_errorPage->failedUrl());
        return;
    }
    m_page->triggerAction(QWebEnginePage::Reload);
}

int WebBrowser::QueryStatusWB(int cmdId) {
    if (cmdId != OLECMDID_PRINTPREVIEW)
        throw ShellError(
            QStringLiteral("QueryStatusWB failed: command %1 is not supported").arg(cmdId));
    return OLECMDF_SUPPORTED | (m_hasDocument ? OLECMDF_ENABLED : 0);
}

void WebBrowser::ExecWB(int cmdId, int /*cmdExecOpt*/, const std::optional<QVariant>& /*pvaIn*/,
                        std::optional<QVariant>* /*pvaOut*/) {
    if (!(QueryStatusWB(cmdId) & OLECMDF_ENABLED))
        throw ShellError(QStringLiteral("Print preview is not available: no page is loaded"));
    // The one print route: the print dialog previews the engine's own PDF.
    m_printer->print();
}

// The engine runs the page's beforeunload handler, which may ask the user (ShellPage); the page
// then either asks to close its window or reports that the user stayed. A page that closed
// itself has been asked already: its handler runs again, but the user is not asked twice.
void WebBrowser::RequestClose(CloseAnswer answer) {
    if (std::exchange(m_pageClosedItself, false))
        m_page->leaveOnceWithoutAsking(true);
    m_closeAnswer = std::move(answer);
    m_page->triggerAction(QWebEnginePage::RequestClose);
}

namespace {

// Runs the page's beforeunload handlers, in every frame a script can reach, as the engine does
// before a close, and tells whether any of them objects in a frame the user has interacted with
// (the engine asks for no other). Nothing is unloaded.
const char* const kWouldAskToStay = R"js(
(function () {
    function objects(w) {
        var activation = w.navigator.userActivation;
        if (!activation || !activation.hasBeenActive) return false;
        var event = w.document.createEvent('BeforeUnloadEvent');
        event.initEvent('beforeunload', false, true);
        w.dispatchEvent(event);
        return event.defaultPrevented ||
               (typeof event.returnValue === 'string' && event.returnValue !== '');
    }
    function anyObjects(w) {
        try {
            if (objects(w)) return true;
        } catch (e) {}
        for (var i = 0; i < w.frames.length; i++) {
            try {
                if (anyObjects(w.frames[i])) return true;
            } catch (e) {}
        }
        return false;
    }
    return anyObjects(window);
})()
)js";

// A page whose script does not answer in this time (busy in a loop) would not be waited on by
// the engine either.
constexpr int kAskAnswerMs = 5000;

} // namespace

void WebBrowser::askPage(const QString& script, quint32 worldId, std::function<void(bool)> answer) {
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(answer));
    const auto deliver = [pending](bool value) {
        if (auto once = std::exchange(*pending, nullptr))
            once(value);
    };
    const QPointer<WebBrowser> self(this);
    m_page->runJavaScript(script, worldId, [self, deliver](const QVariant& v) {
        // A page being destroyed answers with nothing while the browser's guard still holds;
        // the timer below answers a script that gave nothing.
        if (v.isValid() && self)
            deliver(v.toBool());
    });
    QTimer::singleShot(kAskAnswerMs, this, [deliver] { deliver(false); });
}

// The engine's own close request unloads a page as soon as it agrees, so a window that is still
// to ask other pages asks by script and shows the question itself.
void WebBrowser::AskToClose(CloseAnswer answer) {
    m_page->leaveOnceWithoutAsking(false);
    m_askAnswer = std::move(answer);
    const int question = ++m_askQuestion;
    askPage(QString::fromUtf8(kWouldAskToStay), QWebEngineScript::MainWorld,
            [this, question](bool pageWouldAsk) { answerAskToClose(question, pageWouldAsk); });
}

void WebBrowser::answerAskToClose(int question, bool pageWouldAsk) {
    if (question != m_askQuestion || !m_askAnswer)
        return;
    CloseAnswer answer = std::exchange(m_askAnswer, nullptr);
    const QPointer<WebBrowser> self(this);
    const bool mayClose = !pageWouldAsk || m_page->askToLeave();
    if (self)
        deliverCloseAnswer(answer, mayClose);
}

void WebBrowser::CloseAsAgreed(CloseAnswer answer) {
    m_page->leaveOnceWithoutAsking(true);
    RequestClose(std::move(answer));
}

// Answered from the event loop: the answer may delete this browser, which must not happen while
// its page is still inside a signal or a dialog. A page's own window.close() finds no request:
// it is told to the form, which closes the tab as the user would.
void WebBrowser::answerCloseRequest(bool mayClose) {
    CloseAnswer answer = std::exchange(m_closeAnswer, nullptr);
    if (!answer) {
        if (mayClose)
            onPageClosedItself();
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = QPointer<WebBrowser>(this), answer = std::move(answer), mayClose] {
            if (self)
                deliverCloseAnswer(answer, mayClose);
        },
        Qt::QueuedConnection);
}

// A page whose window.close() went through has run its beforeunload handlers, asking the user
// where one wanted to, and is marked closing (window.closed). A close its opener asked for from
// another page process leaves it unmarked, and its tab asks as on a double-click, as it does
// for a page too busy to answer.
void WebBrowser::onPageClosedItself() {
    askPage(QStringLiteral("window.closed"), QWebEngineScript::ApplicationWorld,
            [this](bool alreadyAsked) {
                m_pageClosedItself = alreadyAsked;
                QMetaObject::invokeMethod(this,
                                          Application::guarded([this] { closeOncePrinted(); }),
                                          Qt::QueuedConnection);
            });
}

// A print window written for browsers whose print waits for the user closes itself right after
// window.print(), or from its afterprint: its tab goes once the print has ended (printed or
// cancelled), as it would there.
void WebBrowser::closeOncePrinted() {
    if (!m_printer->isBusy()) {
        raiseWindowClosing();
        return;
    }
    if (std::exchange(m_closeAfterPrint, true))
        return;
    connect(m_printer, &PagePrinter::idle, this, Application::guarded([this] {
                m_closeAfterPrint = false;
                QMetaObject::invokeMethod(this,
                                          Application::guarded([this] { closeOncePrinted(); }),
                                          Qt::QueuedConnection);
            }),
            Qt::SingleShotConnection);
}

BrowserDispatch WebBrowser::Application() const {
    return m_page;
}

QString WebBrowser::LocationName() const {
    // A page that names no title gets its address as one (with or without the scheme): that
    // is no title.
    const QString title = m_page->title();
    const QUrl url = m_page->url();
    const QString withoutScheme = url.toString(QUrl::RemoveScheme).remove(0, 2);
    return title == url.toString() || title == withoutScheme ? QString() : title;
}

QString WebBrowser::LocationURL() const {
    return m_page->url().toString();
}
