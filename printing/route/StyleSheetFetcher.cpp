// SPDX-License-Identifier: MIT
#include "printing/route/StyleSheetFetcher.h"

#include "app/Application.h"

#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>

StyleSheetFetcher::StyleSheetFetcher(QWebEngineProfile* profile, QObject* parent)
    : QObject(parent), m_profile(profile), m_deadline(new QTimer(this)) {
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(deadlineMs);
    // A sheet that takes too long counts as failed, and the fetch goes on with the next one.
    connect(m_deadline, &QTimer::timeout, this, Application::guarded([this] {
                // A page still loading is dropped, so that its late answer cannot pass for the
                // next sheet's.
                m_page.reset();
                loaded(false);
            }));
}

namespace {

const char fetcherPage[] = "tikuStyleSheetFetcher";

} // namespace

bool StyleSheetFetcher::isFetcherPage(const QWebEnginePage* page) {
    // A page without the property yields an invalid value, which reads as false.
    return page && page->property(fetcherPage).toBool();
}

StyleSheetFetcher::~StyleSheetFetcher() {
    // The page goes before the profile, which may go right after this.
    m_page.reset();
}

void StyleSheetFetcher::fetch(const QStringList& urls, Done done) {
    // A fetch still under way is ended first: its callback gets the texts gathered so far, before
    // the new list replaces the old.
    if (m_done)
        finish();
    m_waiting.clear();
    for (const QString& url : urls) {
        // Addresses of other schemes are skipped, so they have no entry in the result.
        const QString scheme = QUrl(url).scheme();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            m_waiting << url;
    }
    m_texts.clear();
    m_done = std::move(done);
    // Starting later keeps `done` from being called inside fetch(), even for an empty list. The
    // number drops this start if another fetch or finish() comes in between.
    QTimer::singleShot(0, this, Application::guarded([this, load = ++m_load] {
                           if (load == m_load)
                               next();
                       }));
}

void StyleSheetFetcher::next() {
    if (m_waiting.isEmpty() || !m_profile)
        return finish();
    if (!m_page) {
        m_page = std::make_unique<QWebEnginePage>(m_profile.data());
        m_page->setProperty(fetcherPage, true);
        connect(m_page.get(), &QWebEnginePage::loadFinished, this,
                Application::guarded([this](bool ok) { loaded(ok); }));
    }
    m_current = m_waiting.takeFirst();
    // A new number for each load makes text still on its way from an earlier one go unused.
    ++m_load;
    m_deadline->start();
    m_page->load(QUrl(m_current));
}

void StyleSheetFetcher::loaded(bool ok) {
    // No load is awaited, as after the deadline or finish(), so this signal is a late one.
    if (m_current.isEmpty())
        return;
    m_deadline->stop();
    const QString url = m_current;
    m_current.clear();
    // A sheet that failed is left out of the result and does not stop the rest.
    if (!ok || !m_page)
        return next();
    const QPointer<StyleSheetFetcher> self(this);
    // A style sheet shows as plain text; its text is the sheet.
    m_page->toPlainText(Application::guarded([self, url, load = m_load](const QString& text) {
        if (!self || load != self->m_load)
            return;
        self->m_texts.insert(url, text);
        self->next();
    }));
}

void StyleSheetFetcher::finish() {
    m_deadline->stop();
    m_current.clear();
    m_waiting.clear();
    ++m_load;
    // Moved out before the call, so that a fetch() made from within the callback does not find it
    // and call it again.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(m_texts);
}
