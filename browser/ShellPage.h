// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#include <functional>

class QAuthenticator;
class QWebEngineCertificateError;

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

    // The charset of the document shown ("GBK", "UTF-8"), or empty before one has loaded. A
    // pop-up starts with its opener's.
    QString documentCharset() const { return m_documentCharset; }
    void setDocumentCharset(const QString& charset) { m_documentCharset = charset; }

    // Told once a download this page started has been answered: a page that never showed a
    // document was opened only for it, and asks to be closed (openedOnlyForDownload).
    void downloadStarted();

    // The problem (a QWebEngineCertificateError::Type) for which the certificate of `url` was
    // last refused, or 0.
    int certificateProblemOf(const QUrl& url) const;

    // Asks the user whether to leave this page (leaveQuestion); a page whose dialogs are stopped
    // is left without asking. Emits leaveRefused when the user stays.
    bool askToLeave();
    // The next time the page asks to be left, it is left without asking: the user already
    // agreed. Cleared by passing false, or once used.
    void leaveOnceWithoutAsking(bool leave) { m_leaveAgreed = leave; }

signals:
    // The page's first navigation was a download: it has nothing to show.
    void openedOnlyForDownload();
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

    void readDocumentCharset();
    void refuseCertificate(const QWebEngineCertificateError& error);

    NavigationFilter m_filter;
    QString m_documentCharset;
    QPair<QUrl, int> m_refusedCertificate;
    bool m_shownDocument = false;
    bool m_dialogsStopped = false;
    bool m_leaveAgreed = false;
    QElapsedTimer m_sinceLastDialog; // invalid until the document's first dialog has closed
};
