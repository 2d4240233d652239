// SPDX-License-Identifier: MIT
#pragma once

#include "FakeBrowser.h"
#include "app/Application.h"
#include "ui/Unit1.h"
#include "ui/controls/PageControl.h"
#include "ui_Unit1.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// A main window on fake browsers, with its settings in a temporary file and its error boxes
// captured instead of shown.
struct FormFixture {
    explicit FormFixture(const QString& startHost = QStringLiteral("qb.test:8080"),
                         const QString& scanHost = QStringLiteral("scan.test"),
                         const std::function<void()>& beforeCreate = {}) {
        // The user's own settings are never touched: the per-user store lives here.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("server/start_host"), startHost);
        settings.setValue(QStringLiteral("server/scan_host"), scanHost);
        settings.sync();
        if (beforeCreate)
            beforeCreate();
        Application::setExceptionReporter(
            [this](const QString& caption, const QString& text, const QString&) {
                errorCaptions << caption;
                errors << text;
            });
        form = std::make_unique<TForm1>(FormServices{
            [this] { return makeBrowser(); }, ServerSettings(settingsPath()), nullptr, nullptr});
    }
    ~FormFixture() {
        form.reset();
        qunsetenv("XDG_CONFIG_HOME");
        Application::resetExceptionReporter();
    }

    Browser* makeBrowser() {
        if (!browserFailure.isEmpty())
            throw ShellError(browserFailure);
        auto* browser = new FakeBrowser;
        browser->refused = refusedByNextBrowsers;
        return browser;
    }

    QString settingsPath() const { return dir.filePath(QStringLiteral("tiku-shell.conf")); }

    PageControl* pages() const { return form->controls().PageControl1; }
    FakeBrowser* mainBrowser() const { return static_cast<FakeBrowser*>(form->mainBrowser()); }
    FakeBrowser* browserOf(int page) const {
        return static_cast<FakeBrowser*>(pages()->Pages(page)->firstControl());
    }
    FakeBrowser* activeBrowser() const {
        return static_cast<FakeBrowser*>(pages()->ActivePage()->firstControl());
    }
    QStringList pageNames() const {
        QStringList names;
        for (int i = 0; i < pages()->PageCount(); ++i)
            names << pages()->Pages(i)->Name();
        return names;
    }
    QString activeName() const {
        return pages()->ActivePage() ? pages()->ActivePage()->Name() : QString();
    }
    // A page asks for a new window; returns the handle the form handed back.
    BrowserDispatch openPopup(FakeBrowser* from = nullptr) {
        return (from ? from : mainBrowser())->newWindow();
    }
    void clickTab(int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(pages()->tabRow(), button, {}, pages()->tabRect(index).center());
    }
    // As a person double-clicks: press, release, press, through the window, so the platform
    // makes the second press a double-click; a close it asks for is answered before it returns.
    void doubleClickTab(int index, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* row = pages()->tabRow();
        const QPoint at = row->mapTo(row->window(), pages()->tabRect(index).center());
        QTest::mouseDClick(row->window()->windowHandle(), button, {}, at);
        deliverCloseAnswers();
    }
    // Lets the event loop deliver the pages' answers to close requests, and those of the pages
    // asked after them.
    static void deliverCloseAnswers() {
        while (FakeBrowser::closeAnswersOnTheirWay > 0)
            QCoreApplication::processEvents();
    }
    // Closes the window as the user does, once the pages have answered; whether it closed.
    bool closeWindow() {
        form->close();
        deliverCloseAnswers();
        return !form->isVisible();
    }

    QTemporaryDir dir;
    QStringList errors;
    QStringList errorCaptions;
    QString browserFailure;
    QSet<QString> refusedByNextBrowsers; // what browsers made from now on refuse
    std::unique_ptr<TForm1> form;
};
