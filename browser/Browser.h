// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

// The handle a browser hands out as its `Application`: what a new window's content loads into.
using BrowserDispatch = QObject*;

// Command identifiers and flags of QueryStatusWB / ExecWB.
enum OleCmdId { OLECMDID_PRINTPREVIEW = 7 };
enum OleCmdF { OLECMDF_SUPPORTED = 1, OLECMDF_ENABLED = 2, OLECMDF_LATCHED = 4 };
enum OleCmdExecOpt { OLECMDEXECOPT_DODEFAULT = 0 };
// Commands of OnCommandStateChange.
enum CommandStateChange { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

struct BeforeNavigateArgs {
    BrowserDispatch pDisp = nullptr; // the page that navigates
    QString URL;
    int Flags = 0;
    QString TargetFrameName;
    QByteArray PostData;
    QString Headers;
};

// One embedded browser, as the form sees it. Every operation checks its outcome: a refusal
// raises ShellError with a message saying what failed. Events call the handlers assigned to the
// On... members; a handler's exception is reported by the application's default error handling
// and the event returns to the engine normally.
class Browser : public QWidget {
    Q_OBJECT
public:
    using NewWindow2Handler = std::function<void(Browser*, BrowserDispatch& ppDisp, bool& Cancel)>;
    using CommandStateChangeHandler = std::function<void(Browser*, int Command, bool Enable)>;
    using BeforeNavigate2Handler =
        std::function<void(Browser*, BeforeNavigateArgs& args, bool& Cancel)>;
    using NotifyHandler = std::function<void(Browser*)>;
    // The page's answer to a close request: whether it may close.
    using CloseAnswer = std::function<void(bool mayClose)>;

    explicit Browser(QWidget* parent = nullptr) : QWidget(parent) {}

    // Starts loading `url`.
    virtual void Navigate(const QString& url) = 0;
    // Loads `url` as an HTTP POST of `postData` with `headers` ("Name: value" lines), in this
    // browser's own page.
    virtual void Navigate2(const QString& url, int flags, const QString& targetFrameName,
                           const QByteArray& postData, const QString& headers) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // Reloads the page in view (also one whose renderer stopped).
    virtual void Refresh() = 0;
    // OLECMDF_* flags of the command.
    virtual int QueryStatusWB(int cmdId) = 0;
    virtual void ExecWB(int cmdId, int cmdExecOpt,
                        const std::optional<QVariant>& pvaIn = std::nullopt,
                        std::optional<QVariant>* pvaOut = nullptr) = 0;
    // True while a navigation or download is in progress.
    virtual bool Busy() const = 0;
    virtual BrowserDispatch Application() const = 0;
    // Asks the page whether it may close, as a browser does before closing a tab: a page with
    // unsaved work (a beforeunload handler) asks the user. `answer` runs once, from the event
    // loop or at once, while this browser lives; a later request replaces an unanswered one.
    virtual void RequestClose(CloseAnswer answer) = 0;
    // Asks the page, as RequestClose does, whether it may close, but unloads nothing whatever the
    // answer: a window asks all its pages this way before any of them is unloaded. A browser
    // that cannot ask without closing asks through RequestClose.
    virtual void AskToClose(CloseAnswer answer) { RequestClose(std::move(answer)); }
    // Closes the page after AskToClose agreed, without asking again: its unload handlers run.
    // `answer` runs once the page has closed, or with false when it still kept itself open.
    virtual void CloseAsAgreed(CloseAnswer answer) { deliverCloseAnswer(answer, true); }
    // The title and the address of the page in view; empty until a page has them.
    virtual QString LocationName() const = 0;
    virtual QString LocationURL() const = 0;
    // Raises OnCommandStateChange for back, then for forward, with where this browser can go
    // now, so that whoever follows the notifications learns this browser's state afresh.
    virtual void ReportCommandStates() = 0;

    NewWindow2Handler OnNewWindow2;
    CommandStateChangeHandler OnCommandStateChange;
    BeforeNavigate2Handler OnBeforeNavigate2;
    NotifyHandler OnDownloadBegin;
    NotifyHandler OnDownloadComplete;
    // The page's title or address changed (LocationName, LocationURL).
    NotifyHandler OnTitleChange;
    // The browser's first navigation turned out to be a download, now started: it has no page
    // to show. Raised from the event loop.
    NotifyHandler OnDownloadOnly;
    // The page asked to close its window (its own window.close(), or its opener's) while no
    // close was requested. Raised from the event loop; the window is still there.
    NotifyHandler OnWindowClosing;

    // Drops every handler above, for a form that goes before its browsers.
    void clearHandlers();

protected:
    // For implementations: raise an event through the application's guard.
    void raiseNewWindow2(BrowserDispatch& ppDisp, bool& cancel);
    void raiseCommandStateChange(int command, bool enable);
    void raiseBeforeNavigate2(BeforeNavigateArgs& args, bool& cancel);
    void raiseDownloadBegin();
    void raiseDownloadComplete();
    // Runs a close answer through the application's guard.
    static void deliverCloseAnswer(const CloseAnswer& answer, bool mayClose);
    void raiseTitleChange();
    void raiseDownloadOnly();
    void raiseWindowClosing();
};
