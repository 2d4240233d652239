// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#include <functional>

class QAuthenticator;

// A page that asks before every navigation, so the browser can raise OnBeforeNavigate2, and that
// answers the page's own requests as a desktop browser does: file choosers, logins and the
// script's alert, confirm and prompt go through the shell's dialogs (PageDialogs), and so does
// the question whether to leave a page whose beforeunload handler objects; permissions
// (camera, microphone, location, notifications, ...) and untrusted certificates are refused.
//
// A page that raises dialog after dialog is offered, from the second one in quick succession,
// to stop them; once stopped (and once its window has been closed) its alert returns at once,
// confirm answers false and prompt null, until it loads another document.
class ShellPage : public QWebEnginePage {
    Q_OBJECT
public:
    // Returns whether the navigation may go ahead.
    using NavigationFilter =
        std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    explicit ShellPage(QWebEngineProfile* profile, QObject* parent = nullptr);
    void setNavigationFilter(NavigationFilter filter) { m_filter = std::move(filter); }

    // The caption of the page's dialogs: its title, or its address while it has none.
    QString dialogCaption() const;

    // What the shell asks before a page with unsaved work is left, reloaded or closed.
    static QString leaveQuestion();

signals:
    // The user chose to stay on a page that asked before it is left.
    void leaveRefused();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;

private:
    bool askToLeave();
    // Shows one script dialog through `show`, unless this page's dialogs are stopped; returns
    // whether it was shown.
    bool showScriptDialog(const std::function<void(QWidget* parent, const QString& caption,
                                                   bool* stopFurther)>& show);
    void onAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void onPermissionRequested(QWebEnginePermission permission);
#else
    void onFeaturePermissionRequested(const QUrl& securityOrigin, Feature feature);
#endif

    NavigationFilter m_filter;
    bool m_dialogsStopped = false;
    QElapsedTimer m_sinceLastDialog; // invalid until the document's first dialog has closed
};
