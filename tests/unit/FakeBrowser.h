// SPDX-License-Identifier: MIT
#pragma once

#include "app/ShellError.h"
#include "browser/Browser.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <optional>

// A browser that records what it is asked to do, refuses any operation on demand and raises its
// events when told: the cases the real engine cannot produce on cue.
class FakeBrowser : public Browser {
public:
    struct Call {
        Call(QString op, QString u = {}, int f = 0, QString target = {}, QByteArray post = {},
             QString h = {})
            : operation(std::move(op)), url(std::move(u)), flags(f),
              targetFrameName(std::move(target)), postData(std::move(post)), headers(std::move(h)) {
        }
        QString operation;
        QString url;
        int flags = 0;
        QString targetFrameName;
        QByteArray postData;
        QString headers;
        int command = 0;
        int option = 0;
    };

    FakeBrowser() { live().append(this); }
    ~FakeBrowser() override { live().removeAll(this); }

    // Every fake browser not yet deleted, in creation order.
    static QList<FakeBrowser*>& live() {
        static QList<FakeBrowser*> browsers;
        return browsers;
    }

    QList<Call> calls;
    QSet<QString> refused; // operation names that fail
    int status = 0;        // what QueryStatusWB answers
    bool busy = false;
    QString title; // what LocationName and LocationURL answer
    QString url;
    bool canGoBack = false; // what ReportCommandStates reports
    bool canGoForward = false;

    void Navigate(const QString& url) override { record({QStringLiteral("Navigate"), url}); }
    void Navigate2(const QString& url, int flags, const QString& targetFrameName,
                   const QByteArray& postData, const QString& headers) override {
        record({QStringLiteral("Navigate2"), url, flags, targetFrameName, postData, headers});
    }
    void GoBack() override { record({QStringLiteral("GoBack")}); }
    void GoForward() override { record({QStringLiteral("GoForward")}); }
    void Refresh() override { record({QStringLiteral("Refresh")}); }
    int QueryStatusWB(int cmdId) override {
        Call call{QStringLiteral("QueryStatusWB")};
        call.command = cmdId;
        record(call);
        return status;
    }
    void ExecWB(int cmdId, int cmdExecOpt, const std::optional<QVariant>& pvaIn,
                std::optional<QVariant>* pvaOut) override {
        Call call{QStringLiteral("ExecWB")};
        call.command = cmdId;
        call.option = cmdExecOpt;
        execHadInput = pvaIn.has_value();
        execHadOutput = pvaOut && pvaOut->has_value();
        record(call);
    }
    // What the page answers a close request by itself, or (nullopt) nothing until answerClose()
    // is called, as when it asks the user.
    std::optional<bool> closeAnswer = true;
    void RequestClose(CloseAnswer answer) override {
        record({QStringLiteral("RequestClose")});
        pendingClose = std::move(answer);
        if (closeAnswer)
            answerClose(*closeAnswer);
    }
    bool closeRequestPending() const { return bool(pendingClose); }
    // The page answers the close request it was given. As from the engine, the answer arrives
    // through the event loop, and not at all once this browser is gone.
    void answerClose(bool mayClose) {
        ++closeAnswersOnTheirWay;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self = QPointer<FakeBrowser>(this), answer = std::exchange(pendingClose, nullptr),
             mayClose] {
                --closeAnswersOnTheirWay;
                if (self)
                    deliverCloseAnswer(answer, mayClose);
            },
            Qt::QueuedConnection);
    }
    // The answers of all fake browsers that the event loop has yet to deliver.
    inline static int closeAnswersOnTheirWay = 0;
    bool Busy() const override { return busy; }
    BrowserDispatch Application() const override { return const_cast<QObject*>(&m_dispatch); }
    QString LocationName() const override { return title; }
    QString LocationURL() const override { return url; }
    void ReportCommandStates() override {
        ++reportsOfCommandStates;
        QPointer<FakeBrowser> self(this);
        raiseCommandStateChange(CSC_NAVIGATEBACK, canGoBack);
        if (self)
            raiseCommandStateChange(CSC_NAVIGATEFORWARD, canGoForward);
    }

    QStringList operations() const {
        QStringList names;
        for (const Call& call : calls)
            names << call.operation;
        return names;
    }

    // Raising events as the engine would; each returns what the handler left.
    BrowserDispatch newWindow(bool* cancel = nullptr) {
        BrowserDispatch ppDisp = nullptr;
        bool c = false;
        raiseNewWindow2(ppDisp, c);
        if (cancel)
            *cancel = c;
        return ppDisp;
    }
    void commandStateChange(int command, bool enable) { raiseCommandStateChange(command, enable); }
    bool beforeNavigate(const QString& url) {
        BeforeNavigateArgs args;
        args.pDisp = Application();
        args.URL = url;
        bool cancel = false;
        raiseBeforeNavigate2(args, cancel);
        return cancel;
    }
    void downloadBegin() { raiseDownloadBegin(); }
    void downloadComplete() { raiseDownloadComplete(); }
    void titleChange(const QString& newTitle, const QString& newUrl) {
        title = newTitle;
        url = newUrl;
        raiseTitleChange();
    }

    bool execHadInput = false;
    bool execHadOutput = false;
    int reportsOfCommandStates = 0;

private:
    void record(const Call& call) {
        calls.append(call);
        if (refused.contains(call.operation))
            throw ShellError(call.operation + QStringLiteral(" was refused by the browser"));
    }

    QObject m_dispatch;
    CloseAnswer pendingClose;
};
