// SPDX-License-Identifier: MIT
#include "browser/BrowserProfile.h"

#include "browser/OutsidePrograms.h"
#include "browser/ScriptLinks.h"
#include "browser/ShellResourceBlocker.h"
#include "browser/downloads/DownloadManager.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

QWebEngineProfile* createShellProfile(QObject* parent) {
    // A named profile is disk-based; the default one would be off the record.
    auto* profile = new QWebEngineProfile(QStringLiteral("tiku-shell"), parent);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    // The shell shows its own, in Chinese (WebBrowser).
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Links to outside programs reach the shell, which asks, only from a click in the page.
    settings->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    profile->setUrlRequestInterceptor(new ShellResourceBlocker(profile));
    runScriptLinksInTheirPage(profile);
    new DownloadManager(profile);
    new OutsidePrograms(profile);
    return profile;
}
