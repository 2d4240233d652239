#pragma once

#include "browser/Browser.h"

class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;
class ShellPage;

// The browser on Qt WebEngine: one view whose page belongs to the given profile.
class WebBrowser : public Browser {
    Q_OBJECT
public:
    explicit WebBrowser(QWebEngineProfile* profile, QWidget* parent = nullptr);
    ~WebBrowser() override;

    void Navigate(const QString& url) override;
    void Navigate2(const QString& url, int flags, const QString& targetFrameName,
                   const QByteArray& postData, const QString& headers) override;
    void GoBack() override;
    void GoForward() override;
    int QueryStatusWB(int cmdId) override;
    void ExecWB(int cmdId, int cmdExecOpt, const std::optional<QVariant>& pvaIn = std::nullopt,
                std::optional<QVariant>* pvaOut = nullptr) override;
    bool Busy() const override { return m_busy; }
    BrowserDispatch Application() const override;

    QWebEngineView* view() const { return m_view; }
    ShellPage* page() const { return m_page; }

private:
    void connectPage();
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    bool onNavigationRequest(const QUrl& url, bool isMainFrame);
    void reportCommandStates();

    QWebEngineView* m_view = nullptr;
    ShellPage* m_page = nullptr;
    bool m_busy = false;
    bool m_hasDocument = false;
};
