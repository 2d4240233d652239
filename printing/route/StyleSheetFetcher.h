// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTimer;
class QWebEnginePage;
class QWebEngineProfile;

// Fetches the text of style sheets a page may not read itself (another origin's, loaded without
// CORS) through the page's own profile: a hidden page loads each URL, so the request carries the
// profile's cookies and goes through its cache, proxy and certificates as the page's own did.
// One URL at a time; a sheet that does not load within the deadline is left out.
class StyleSheetFetcher : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QHash<QString, QString>& texts)>;

    explicit StyleSheetFetcher(QWebEngineProfile* profile, QObject* parent = nullptr);
    ~StyleSheetFetcher() override;

    // Fetches `urls` (http and https only), then calls `done` once with the texts of those that
    // loaded, by URL; never from within this call. One fetch at a time: a new one replaces the
    // one running, which is answered with what it has.
    void fetch(const QStringList& urls, Done done);

    static constexpr int deadlineMs = 5000;

    // Whether `page` is a fetcher's hidden page: what it would download is not the user's.
    static bool isFetcherPage(const QWebEnginePage* page);

private:
    void next();
    void loaded(bool ok);
    void finish();

    QPointer<QWebEngineProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
    QTimer* m_deadline = nullptr;
    QStringList m_waiting;
    QString m_current;
    QHash<QString, QString> m_texts;
    Done m_done;
    quint64 m_load = 0; // which load an answer belongs to
};
