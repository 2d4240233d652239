// SPDX-License-Identifier: MIT
#include "browser/ShellPage.h"

#include "app/Application.h"
#include "browser/PageDialogs.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QStringDecoder>
#include <QWebEngineCertificateError>
#include <QWebEngineScript>
#include <utility>

namespace {

// Servers send a realm such as "澜屿题库教师后台" as UTF-8 bytes, which the engine hands over as
// one Latin-1 character per byte; such a realm is shown as the server wrote it.
QString readableRealm(const QString& realm) {
    for (const QChar c : realm) {
        if (c.unicode() > 0xff)
            return realm;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(realm.toLatin1());
    return utf8.hasError() ? realm : decoded;
}

// The engine asks whether to leave a page whose beforeunload handler objects through
// javaScriptConfirm, with this text of its own (in English unless a translation is installed).
bool isEnginesLeaveQuestion(const QString& message) {
    return message == QCoreApplication::translate("QWebEnginePage",
                                                  "Are you sure you want to leave this page? "
                                                  "Changes that you made may not be saved.");
}

bool namesHost(const QSslCertificate& certificate, const QString& host) {
    const QHostAddress address(host);
    const auto names = certificate.subjectAlternativeNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (address.isNull() ? it.value().compare(host, Qt::CaseInsensitive) == 0
                             : QHostAddress(it.value()) == address)
            return true;
    }
    return false;
}

// The engine reports one problem of a certificate: one no authority vouches for hides that it
// also expired or names another host. Said in the order a user can act on: the computer's date
// first.
int mainCertificateProblem(const QWebEngineCertificateError& error) {
    const QList<QSslCertificate> chain = error.certificateChain();
    if (chain.isEmpty())
        return error.type();
    const QSslCertificate& leaf = chain.first();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (now < leaf.effectiveDate() || now > leaf.expiryDate())
        return QWebEngineCertificateError::CertificateDateInvalid;
    if (!namesHost(leaf, error.url().host()))
        return QWebEngineCertificateError::CertificateCommonNameInvalid;
    return error.type();
}

} // namespace

ShellPage::ShellPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::authenticationRequired, this,
            &ShellPage::onAuthenticationRequired);
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &ShellPage::onFeaturePermissionRequested);
    connect(this, &QWebEnginePage::certificateError, this,
            Application::guarded(
                [this](const QWebEngineCertificateError& error) { refuseCertificate(error); }));
    // A new document starts with none of its predecessor's dialogs behind it.
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        m_dialogsStopped = false;
        m_leaveAgreed = false;
        m_sinceLastDialog.invalidate();
    });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        m_shownDocument = true;
        readDocumentCharset();
    });
}

// Read in a world of the shell's own, where the page's scripts cannot redefine it.
void ShellPage::readDocumentCharset() {
    runJavaScript(QStringLiteral("document.characterSet"), QWebEngineScript::ApplicationWorld,
                  [self = QPointer<ShellPage>(this)](const QVariant& charset) {
                      if (self && charset.typeId() == QMetaType::QString)
                          self->m_documentCharset = charset.toString();
                  });
}

// Never accepted: the shell's error page says why, and offers no way past it.
void ShellPage::refuseCertificate(const QWebEngineCertificateError& error) {
    QWebEngineCertificateError refused = error;
    refused.rejectCertificate();
    m_refusedCertificate = {error.url(), mainCertificateProblem(error)};
    qWarning("Refused the certificate of %s: %s", qPrintable(error.url().toDisplayString()),
             qPrintable(error.description()));
}

int ShellPage::certificateProblemOf(const QUrl& url) const {
    return m_refusedCertificate.first == url ? m_refusedCertificate.second : 0;
}

void ShellPage::downloadStarted() {
    if (!m_shownDocument)
        emit openedOnlyForDownload();
}

QString ShellPage::dialogCaption() const {
    const QString pageTitle = title();
    return pageTitle.isEmpty() ? url().toDisplayString() : pageTitle;
}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // The shell's own resources are no place a web page may go.
    if (url.scheme() == QLatin1String("qrc"))
        return false;
    return m_filter ? m_filter(url, type, isMainFrame) : true;
}

QStringList ShellPage::chooseFiles(FileSelectionMode mode, const QStringList& /*oldFiles*/,
                                   const QStringList& acceptedMimeTypes) {
    QStringList files;
    Application::guard(
        [&] { files = pageDialogs().chooseFiles(dialogParentOf(this), mode, acceptedMimeTypes); });
    return files;
}

void ShellPage::javaScriptAlert(const QUrl& /*securityOrigin*/, const QString& msg) {
    showScriptDialog([&](QWidget* parent, const QString& caption, bool* stopFurther) {
        pageDialogs().alert(parent, caption, msg, stopFurther);
    });
}

QString ShellPage::leaveQuestion() {
    return QStringLiteral("要离开此页吗？您所做的更改可能不会保存。");
}

bool ShellPage::javaScriptConfirm(const QUrl& /*securityOrigin*/, const QString& msg) {
    if (isEnginesLeaveQuestion(msg))
        return askToLeave();
    bool confirmed = false;
    const bool shown =
        showScriptDialog([&](QWidget* parent, const QString& caption, bool* stopFurther) {
            confirmed = pageDialogs().confirm(parent, caption, msg, stopFurther);
        });
    return shown && confirmed;
}

// Closing, reloading and leaving a page with unsaved work all ask this, in the shell's language.
// A page whose dialogs the user stopped, or whose window was closed over a dialog, is left
// without asking: it may not keep the user from leaving.
bool ShellPage::askToLeave() {
    QWidget* parent = dialogParentOf(this);
    bool leave = std::exchange(m_leaveAgreed, false) || m_dialogsStopped ||
                 !windowTakesScriptDialogs(parent);
    const QPointer<ShellPage> self(this);
    if (!leave)
        Application::guard([&] {
            leave = pageDialogs().confirm(parent, dialogCaption(), leaveQuestion(), nullptr);
        });
    // The page may have gone with its tab while the question was open.
    if (!leave && self)
        emit leaveRefused();
    return leave;
}

bool ShellPage::javaScriptPrompt(const QUrl& /*securityOrigin*/, const QString& msg,
                                 const QString& defaultValue, QString* result) {
    std::optional<QString> answer;
    showScriptDialog([&](QWidget* parent, const QString& caption, bool* stopFurther) {
        answer = pageDialogs().prompt(parent, caption, msg, defaultValue, stopFurther);
    });
    if (answer && result)
        *result = *answer;
    return answer.has_value();
}

bool ShellPage::showScriptDialog(
    const std::function<void(QWidget* parent, const QString& caption, bool* stopFurther)>& show) {
    QWidget* parent = dialogParentOf(this);
    if (m_dialogsStopped || !windowTakesScriptDialogs(parent))
        return false;
    // Within this long of the previous one closing, a dialog counts as following it at once.
    constexpr qint64 kQuickSuccessionMs = 3000;
    const bool offerStop =
        m_sinceLastDialog.isValid() && m_sinceLastDialog.elapsed() < kQuickSuccessionMs;
    bool stop = false;
    const QPointer<ShellPage> self(this);
    Application::guard([&] { show(parent, dialogCaption(), offerStop ? &stop : nullptr); });
    if (!self)
        return true;
    m_dialogsStopped = stop;
    m_sinceLastDialog.start();
    return true;
}

// A null authenticator makes the engine give up and show the server's refusal. The one handed
// in is not null (it carries the realm): left as it is, it would send an empty login, be refused
// and be asked again, over and over.
void ShellPage::onAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator) {
    const QString realm = readableRealm(authenticator->realm());
    *authenticator = QAuthenticator();
    Application::guard([&] {
        const auto credentials = pageDialogs().askCredentials(dialogParentOf(this), url, realm);
        if (!credentials)
            return;
        authenticator->setUser(credentials->user);
        authenticator->setPassword(credentials->password);
    });
}

// Answered at once, so that no request stays pending in the page.
void ShellPage::onFeaturePermissionRequested(const QUrl& securityOrigin, Feature feature) {
    setFeaturePermission(securityOrigin, feature, PermissionDeniedByUser);
}
