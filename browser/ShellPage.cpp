#include "browser/ShellPage.h"

ShellPage::ShellPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return m_filter ? m_filter(url, type, isMainFrame) : true;
}
