// SPDX-License-Identifier: MIT
#pragma once

#include "browser/OutsideChoices.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWebEnginePage;
class QWebEngineProfile;

// Links the engine hands to the desktop (tencent:, mailto:, tel: and every other scheme it
// does not load itself). The engine hands one on only after a click in the page, and only once
// the page's acceptNavigationRequest agrees, which ShellPage never does: it asks here instead.
// The user is asked which program would open it, unless an answer for that scheme and site was
// remembered; the program starts only after a yes. While a question is open, further requests
// (a page asking again and again) are dropped.
class OutsidePrograms : public QObject {
    Q_OBJECT
public:
    // Owned by `profile`.
    explicit OutsidePrograms(QWebEngineProfile* profile, OutsideChoices choices = OutsideChoices());

    // The one of `profile`, or null when it has none.
    static OutsidePrograms* of(const QWebEngineProfile* profile);

    // Whether the engine hands links like `url` to the desktop rather than loading them.
    static bool isOutsideScheme(const QUrl& url, const QWebEngineProfile* profile);
    // "http://host:port" of a page's address, the site answers are remembered for.
    static QString siteOf(const QUrl& pageUrl);

    // `page` asks for `url` to be opened by its outside program.
    void request(QWebEnginePage* page, const QUrl& url);
    bool questionOpen() const { return m_questionOpen; }
    const OutsideChoices& choices() const { return m_choices; }

private:
    void ask(const QPointer<QWebEnginePage>& page, const QUrl& url, const QString& site,
             const QString& program);
    static void start(const QUrl& url);

    OutsideChoices m_choices;
    bool m_questionOpen = false;
};
