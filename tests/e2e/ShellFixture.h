// SPDX-License-Identifier: MIT
#pragma once

#include "ShellSite.h"
#include "app/Application.h"
#include "app/ShellError.h"
#include "browser/ShellPage.h"
#include "browser/WebBrowser.h"
#include "browser/downloads/DownloadsClosing.h"
#include "demo/DemoServer.h"
#include "ui/Unit1.h"
#include "ui/controls/PageControl.h"
#include "ui_Unit1.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <functional>
#include <memory>

// The real shell window on the real engine, against the demo server on loopback. The profile is
// the test's: it outlives every window made on it.
class ShellFixture {
public:
    explicit ShellFixture(QWebEngineProfile* profile, DemoServer& server) : m_server(server) {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("server/start_host"), server.hostAndPort());
        settings.setValue(QStringLiteral("server/scan_host"), server.hostAndPort());
        settings.sync();
        Application::setExceptionReporter(
            [this](const QString&, const QString& text, const QString&) { errors << text; });
        form = std::make_unique<TForm1>(
            FormServices{[profile]() -> Browser* { return new WebBrowser(profile); },
                         ServerSettings(settingsPath()), nullptr,
                         [profile](QWidget* parent, bool ask) {
                             return settleDownloadsBeforeClose(profile, parent, ask);
                         }});
        form->resize(1024, 700);
        form->show();
    }
    explicit ShellFixture(ShellSite& site) : ShellFixture(site.profile(), site.server) {}
    ~ShellFixture() {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application::resetExceptionReporter();
    }

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("tiku-shell.conf")); }
    PageControl* pages() const { return form->controls().PageControl1; }
    WebBrowser* browserOf(int page) const {
        return static_cast<WebBrowser*>(pages()->Pages(page)->firstControl());
    }
    WebBrowser* mainBrowser() const { return static_cast<WebBrowser*>(form->mainBrowser()); }
    QStringList pageNames() const {
        QStringList names;
        for (int i = 0; i < pages()->PageCount(); ++i)
            names << pages()->Pages(i)->Name();
        return names;
    }

    // Brings the window to the front; true once it is the active window.
    bool activateWindow() {
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    // Closes the window as the window manager does; its pages are asked first, so the window
    // goes once they have answered. True once it is closed.
    bool closeWindow(int timeoutMs = 20000) {
        form->close();
        return QTest::qWaitFor([&] { return !form->isVisible(); }, timeoutMs);
    }

    // A double-click as a person makes it, through the window: press, release, press.
    void doubleClickTab(int index) {
        QWidget* row = pages()->tabRow();
        const QPoint at = row->mapTo(row->window(), pages()->tabRect(index).center());
        QTest::mouseDClick(row->window()->windowHandle(), Qt::LeftButton, {}, at);
    }

    // Waits until the server has received a request matching `pred`; returns it.
    std::optional<RecordedRequest>
    waitForRequest(const std::function<bool(const RecordedRequest&)>& pred, int timeoutMs = 20000) {
        std::optional<RecordedRequest> found;
        (void)QTest::qWaitFor(
            [&] {
                for (const RecordedRequest& r : m_server.requests())
                    if (pred(r)) {
                        found = r;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }
    std::optional<RecordedRequest> waitForGet(const QString& path) {
        return waitForRequest(
            [&](const RecordedRequest& r) { return r.method == "GET" && r.path == path; });
    }
    // Waits until a page of the demo site has sent its beacon with a query starting with
    // `queryStart`; returns that query.
    std::optional<QUrlQuery> waitForBeacon(const QString& queryStart) {
        const auto beacon = waitForRequest([&](const RecordedRequest& r) {
            return r.path == QLatin1String("/quillnet/beacon") && r.query.startsWith(queryStart);
        });
        if (!beacon)
            return std::nullopt;
        return QUrlQuery(beacon->query);
    }

    // Waits until the browser has a document loaded and is not busy.
    static bool waitIdle(WebBrowser* browser, int timeoutMs = 20000) {
        return QTest::qWaitFor(
            [&] {
                return browser && !browser->Busy() &&
                       (browser->QueryStatusWB(OLECMDID_PRINTPREVIEW) & OLECMDF_ENABLED);
            },
            timeoutMs);
    }

    // Runs `action` and waits until the load it starts in `browser` has finished.
    static bool loadAndWait(WebBrowser* browser, const std::function<void()>& action,
                            int timeoutMs = 20000) {
        QSignalSpy finished(browser->page(), &QWebEnginePage::loadFinished);
        action();
        return finished.wait(timeoutMs) || !finished.isEmpty();
    }

    static QVariant runJavaScript(WebBrowser* browser, const QString& script) {
        QVariant result;
        bool done = false;
        browser->page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        (void)QTest::qWaitFor([&] { return done; }, 10000);
        return result;
    }

    // Waits until the page in `browser` has painted: the engine drops input that reaches a page
    // before its first frame, as a person could not have aimed at it yet. True once it has.
    static bool waitForFirstPaint(WebBrowser* browser, int timeoutMs = 20000) {
        return waitForScriptValue(
                   browser, QStringLiteral("performance.getEntriesByType('paint').length > 0"),
                   true, timeoutMs) == QVariant(true);
    }

    // A click as a person makes it, in the page, on the element with that id, once the page shows.
    static void clickElement(WebBrowser* browser, const QString& id) {
        (void)waitForFirstPaint(browser);
        const QVariant rect = runJavaScript(
            browser,
            QStringLiteral("(function(){const r=document.getElementById('%1')"
                           ".getBoundingClientRect();return [r.x+r.width/2,r.y+r.height/2];})()")
                .arg(id));
        const QVariantList xy = rect.toList();
        QWidget* target = browser->view()->focusProxy();
        const QPoint at(int(xy.value(0).toDouble()), int(xy.value(1).toDouble()));
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }

    // The address of `pathAndQuery` on the demo server.
    QString siteUrl(const QString& pathAndQuery) const {
        return QStringLiteral("http://%1%2").arg(m_server.hostAndPort(), pathAndQuery);
    }

    // Loads `pathAndQuery` of the demo site in the main tab; true once the load has finished.
    bool openInMainTab(const QString& pathAndQuery) {
        WebBrowser* main = mainBrowser();
        return waitIdle(main) &&
               loadAndWait(main, [&] { main->Navigate(siteUrl(pathAndQuery)); }) && waitIdle(main);
    }

    // Clicks the element `id` of the main tab's page, once it is loaded, for a pop-up; true once
    // the pop-up's tab has come.
    bool openPopupFromMainTab(const QString& id) {
        if (!waitIdle(mainBrowser()))
            return false;
        const int before = pages()->PageCount();
        clickElement(mainBrowser(), id);
        return QTest::qWaitFor([&] { return pages()->PageCount() == before + 1; }, 20000);
    }

    // The main tab on the batch page, which opens `popups` pop-ups at once; true once each has
    // loaded. The last one is then in view.
    bool openBatchOfPopups(int popups) {
        if (!openInMainTab(QStringLiteral("/quillnet/batch.html?n=%1&auto=1").arg(popups)) ||
            !QTest::qWaitFor([&] { return pages()->PageCount() == popups + 1; }, 20000))
            return false;
        for (int i = 1; i <= popups; ++i)
            if (!waitIdle(browserOf(i)))
                return false;
        return true;
    }

    // Waits until `script` evaluates to `expected` in `browser`; returns the last value seen.
    static QVariant waitForScriptValue(WebBrowser* browser, const QString& script,
                                       const QVariant& expected, int timeoutMs = 20000) {
        QVariant value;
        (void)QTest::qWaitFor(
            [&] {
                value = runJavaScript(browser, script);
                return value == expected;
            },
            timeoutMs);
        return value;
    }

    QStringList errors;
    std::unique_ptr<TForm1> form;

private:
    DemoServer& m_server;
    QTemporaryDir m_dir;
};
