// SPDX-License-Identifier: MIT
#include "printing/route/ScopedPageBackgrounds.h"

#include <QWebEngineSettings>

namespace {
constexpr auto attribute = QWebEngineSettings::PrintElementBackgrounds;
}

ScopedPageBackgrounds::ScopedPageBackgrounds(QWebEnginePage* page, bool printBackgrounds)
    : m_page(page) {
    // With no page m_changed stays false, which makes the destructor do nothing.
    if (!m_page)
        return;
    QWebEngineSettings* settings = m_page->settings();
    m_before = settings->testAttribute(attribute);
    m_changed = m_before != printBackgrounds;
    if (m_changed)
        settings->setAttribute(attribute, printBackgrounds);
}

ScopedPageBackgrounds::~ScopedPageBackgrounds() {
    if (!m_changed || !m_page)
        return;
    // Back to following the profile where that gives the page's value, else the value itself.
    QWebEngineSettings* settings = m_page->settings();
    // With the page at false and its profile at true, the reset reads true, so false is set again
    // on the page. Had the profile been false, the reset alone would do.
    settings->resetAttribute(attribute);
    if (settings->testAttribute(attribute) != m_before)
        settings->setAttribute(attribute, m_before);
}
