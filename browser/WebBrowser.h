// SPDX-License-Identifier: MIT
#pragma once

#include "browser/Browser.h"

class FindBar;
class LoadErrorPage;
class QWebEngineLoadingInfo;
class PagePrinter;
class QLabel;
class QVBoxLayout;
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
    void Refresh() override;
    int QueryStatusWB(int cmdId) override;
    void ExecWB(int cmdId, int cmdExecOpt, const std::optional<QVariant>& pvaIn = std::nullopt,
                std::optional<QVariant>* pvaOut = nullptr) override;
    bool Busy() const override { return m_busy; }
    BrowserDispatch Application() const override;
    void RequestClose(CloseAnswer answer) override;
    void AskToClose(CloseAnswer answer) override;
    void CloseAsAgreed(CloseAnswer answer) override;
    QString LocationName() const override;
    QString LocationURL() const override;
    void ReportCommandStates() override;

    QWebEngineView* view() const { return m_view; }
    ShellPage* page() const { return m_page; }
    PagePrinter* printer() const { return m_printer; }
    // Null until Ctrl+F first opens it.
    FindBar* findBar() const { return m_findBar; }
    // Shown when the page's renderer stopped, hidden as soon as a load starts; null until then.
    QLabel* crashNotice() const { return m_crashNotice; }
    // Shown in place of the page when a load failed, hidden as soon as a load starts; null until
    // then.
    LoadErrorPage* errorPage() const { return m_errorPage; }

    // Zoom steps of Ctrl+plus / Ctrl+minus, as desktop browsers offer them.
    void zoomIn();
    void zoomOut();
    void resetZoom();
    void printPage();
    void openFindBar();

private:
    void connectPage();
    void addShortcuts();
    void onRenderProcessTerminated(int status);
    void showCrashNotice();
    void onLoadingChanged(const QWebEngineLoadingInfo& loading);
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    bool onNavigationRequest(const QUrl& url, bool isMainFrame);
    void answerCloseRequest(bool mayClose);
    void answerAskToClose(int question, bool pageWouldAsk);
    // Runs `script` in the page and hands its answer on, once: false when it gives none within
    // a few seconds (a page busy in a loop).
    void askPage(const QString& script, quint32 worldId, std::function<void(bool)> answer);
    void onPageClosedItself();
    void closeOncePrinted();

    QWebEngineView* m_view = nullptr;
    ShellPage* m_page = nullptr;
    PagePrinter* m_printer = nullptr;
    FindBar* m_findBar = nullptr;
    QLabel* m_crashNotice = nullptr;
    LoadErrorPage* m_errorPage = nullptr;
    QVBoxLayout* m_layout = nullptr;
    bool m_busy = false;
    bool m_hasDocument = false;
    CloseAnswer m_closeAnswer;
    CloseAnswer m_askAnswer;
    int m_askQuestion = 0;
    bool m_pageClosedItself = false;
    bool m_closeAfterPrint = false; // the page's close waits for its print to end
};
