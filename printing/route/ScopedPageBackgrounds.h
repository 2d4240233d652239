// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWebEnginePage>

// A page's "print backgrounds" setting as one print asked for it, for as long as this lives;
// then the page's own setting again, so that one print's choice reaches neither the next print
// nor the page.
class ScopedPageBackgrounds {
public:
    ScopedPageBackgrounds(QWebEnginePage* page, bool printBackgrounds);
    ~ScopedPageBackgrounds();

    ScopedPageBackgrounds(const ScopedPageBackgrounds&) = delete;
    ScopedPageBackgrounds& operator=(const ScopedPageBackgrounds&) = delete;

private:
    QPointer<QWebEnginePage> m_page;
    bool m_before = true;
    bool m_changed = false;
};
