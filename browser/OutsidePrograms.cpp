// SPDX-License-Identifier: MIT
#include "browser/OutsidePrograms.h"

#include "app/Application.h"
#include "browser/DesktopSchemeHandler.h"
#include "browser/PageDialogs.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// The schemes the engine loads itself (or refuses): no outside program is involved.
const QStringList kEngineSchemes = {
    QStringLiteral("http"),
    QStringLiteral("https"),
    QStringLiteral("file"),
    QStringLiteral("ftp"),
    QStringLiteral("data"),
    QStringLiteral("blob"),
    QStringLiteral("about"),
    QStringLiteral("javascript"),
    QStringLiteral("filesystem"),
    QStringLiteral("ws"),
    QStringLiteral("wss"),
    QStringLiteral("view-source"),
    QStringLiteral("chrome"),
    QStringLiteral("chrome-error"),
    QStringLiteral("chrome-extension"),
    QStringLiteral("chrome-untrusted"),
    QStringLiteral("devtools"),
    QStringLiteral("qrc"),
};

} // namespace

OutsidePrograms::OutsidePrograms(QWebEngineProfile* profile, OutsideChoices choices)
    : QObject(profile), m_choices(std::move(choices)) {}

OutsidePrograms* OutsidePrograms::of(const QWebEngineProfile* profile) {
    return profile ? profile->findChild<OutsidePrograms*>(QString(), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

bool OutsidePrograms::isOutsideScheme(const QUrl& url, const QWebEngineProfile* profile) {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty() || kEngineSchemes.contains(scheme))
        return false;
    return !(profile && profile->urlSchemeHandler(scheme.toLatin1()));
}

QString OutsidePrograms::siteOf(const QUrl& pageUrl) {
    const QUrl site = pageUrl.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                       QUrl::RemoveFragment);
    return site.host().isEmpty() ? pageUrl.scheme() + QLatin1Char(':') : site.toString();
}

void OutsidePrograms::request(QWebEnginePage* page, const QUrl& url) {
    if (m_questionOpen)
        return;
    const QString site = siteOf(page->url());
    if (const auto remembered = m_choices.remembered(url.scheme(), site)) {
        if (*remembered == OutsideChoices::Choice::Open)
            start(url);
        return;
    }
    // From the start of the look-up: a request meanwhile is one more while the question is open.
    m_questionOpen = true;
    const QPointer<QWebEnginePage> asking(page);
    DesktopSchemeHandler::lookUp(url.scheme(), this, [this, asking, url, site](const QString& p) {
        Application::guard([&] { ask(asking, url, site, p); });
        m_questionOpen = false;
    });
}

void OutsidePrograms::ask(const QPointer<QWebEnginePage>& page, const QUrl& url,
                          const QString& site, const QString& program) {
    // The page went while the desktop was asked: nobody is there to answer for it.
    if (!page)
        return;
    const OutsideAnswer answer =
        pageDialogs().askOpenOutside(dialogParentOf(page), {url, site, program});
    if (answer.remember && !program.isEmpty())
        m_choices.remember(url.scheme(), site,
                           answer.open ? OutsideChoices::Choice::Open
                                       : OutsideChoices::Choice::Stay);
    if (answer.open)
        start(url);
}

void OutsidePrograms::start(const QUrl& url) {
    if (!DesktopSchemeHandler::open(url))
        Application::showException(
            QStringLiteral("无法打开链接 %1：外部程序无法启动（没有找到 xdg-open）")
                .arg(url.toDisplayString()));
}
