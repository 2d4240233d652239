// SPDX-License-Identifier: MIT
#include "browser/ShellPage.h"

#include "app/Application.h"
#include "browser/CertificateNames.h"
#include "browser/OutsidePrograms.h"
#include "browser/PageDialogs.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QSslCertificate>
#include <QStringDecoder>
#include <QWebEngineCertificateError>
#include <QWebEngineScript>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The characters windows-1252 gives the bytes 0x80 to 0x9f; 0 where it gives none and the byte
// stands for the control character of its own value.
constexpr char16_t kWindows1252High[32] = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178,
};

// The bytes a realm was read from, one character per byte, in Latin-1 or in windows-1252 (as
// the web decodes "latin1"); empty when some character stands for no byte.
QByteArray bytesOfRealm(const QString& realm) {
    QByteArray bytes;
    for (const QChar c : realm) {
        const auto* high =
            std::find(std::begin(kWindows1252High), std::end(kWindows1252High), c.unicode());
        if (c.unicode() <= 0xff)
            bytes.append(char(c.unicode()));
        else if (high != std::end(kWindows1252High))
            bytes.append(char(0x80 + (high - std::begin(kWindows1252High))));
        else
            return {};
    }
    return bytes;
}

// Servers send a realm such as "澜屿题库教师后台" as UTF-8 bytes, which the engine hands over as
// one character per byte (Latin-1 in Qt 6.4's engine, windows-1252 in 6.8's); such a
// realm is shown as the server wrote it.
QString readableRealm(const QString& realm) {
    const QByteArray bytes = bytesOfRealm(realm);
    if (bytes.isEmpty())
        return realm;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? realm : decoded;
}

// The engine asks whether to leave a page whose beforeunload handler objects through
// javaScriptConfirm, with this text of its own (in English unless a translation is installed).
bool isEnginesLeaveQuestion(const QString& message) {
    return message == QCoreApplication::translate("QWebEnginePage",
                                                  "Are you sure you want to leave this page? "
                                                  "Changes that you made may not be saved.");
}

// The engine reports one problem of a certificate: one no authority vouches for hides that it
// also expired or names another host. Said in the order a user can act on: the computer's date
// first. Where the names leave room for doubt, the engine's report stands.
int mainCertificateProblem(const QWebEngineCertificateError& error) {
    const QList<QSslCertificate> chain = error.certificateChain();
    if (chain.isEmpty())
        return error.type();
    const QSslCertificate& leaf = chain.first();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (now < leaf.effectiveDate() || now > leaf.expiryDate())
        return QWebEngineCertificateError::CertificateDateInvalid;
    if (certificateNamesHost(leaf, error.url().host()) == HostNaming::NotNamed)
        return QWebEngineCertificateError::CertificateCommonNameInvalid;
    return error.type();
}

} // namespace

ShellPage::ShellPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    connect(this, &QWebEnginePage::authenticationRequired, this,
            &ShellPage::onAuthenticationRequired);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this, &ShellPage::onPermissionRequested);
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &ShellPage::onFeaturePermissionRequested);
#endif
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
                      // A page being destroyed answers with nothing, while its guard still
                      // holds: the answer is looked at first.
                      if (charset.typeId() == QMetaType::QString && self)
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
    const bool accepted = m_filter ? m_filter(url, type, isMainFrame) : true;
    // The engine would start the desktop's program for it at once: the user is asked first.
    if (accepted && OutsidePrograms::isOutsideScheme(url, profile())) {
        if (OutsidePrograms* outside = OutsidePrograms::of(profile()))
            Application::guard([&] { outside->request(this, url); });
        return false;
    }
    return accepted;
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
void ShellPage::onPermissionRequested(QWebEnginePermission permission) {
    permission.deny();
}
#else
void ShellPage::onFeaturePermissionRequested(const QUrl& securityOrigin, Feature feature) {
    setFeaturePermission(securityOrigin, feature, PermissionDeniedByUser);
}
#endif
