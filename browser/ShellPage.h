#pragma once

#include <QWebEnginePage>
#include <functional>

// A page that asks before every navigation, so the browser can raise OnBeforeNavigate2.
class ShellPage : public QWebEnginePage {
    Q_OBJECT
public:
    // Returns whether the navigation may go ahead.
    using NavigationFilter =
        std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;

    explicit ShellPage(QWebEngineProfile* profile, QObject* parent = nullptr);
    void setNavigationFilter(NavigationFilter filter) { m_filter = std::move(filter); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    NavigationFilter m_filter;
};
