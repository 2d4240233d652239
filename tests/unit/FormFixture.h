#pragma once

#include "FakeBrowser.h"
#include "app/Application.h"
#include "ui/Unit1.h"
#include "ui/controls/PageControl.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A main window on fake browsers, with its settings in a temporary file and its error boxes
// captured instead of shown.
struct FormFixture {
    explicit FormFixture(const QString& startHost = QStringLiteral("qb.test:8080"),
                         const QString& scanHost = QStringLiteral("scan.test")) {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("server/start_host"), startHost);
        settings.setValue(QStringLiteral("server/scan_host"), scanHost);
        settings.sync();
        Application::setExceptionReporter([this](const QString& caption, const QString& text) {
            errorCaptions << caption;
            errors << text;
        });
        form = std::make_unique<TForm1>(FormServices{[this]() -> Browser* {
                                                         if (!browserFailure.isEmpty())
                                                             throw ShellError(browserFailure);
                                                         return new FakeBrowser;
                                                     },
                                                     ServerSettings(settingsPath())});
    }
    ~FormFixture() {
        form.reset();
        Application::resetExceptionReporter();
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
    void doubleClickTab(int index, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseDClick(pages()->tabRow(), button, {}, pages()->tabRect(index).center());
    }

    QTemporaryDir dir;
    QStringList errors;
    QStringList errorCaptions;
    QString browserFailure;
    std::unique_ptr<TForm1> form;
};
