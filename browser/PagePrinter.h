// SPDX-License-Identifier: MIT
#pragma once

#include "printing/dialog/PrintDialog.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class PrintJob;
class QWebEngineView;
class QWidget;

// Prints a view's page, for window.print() and Ctrl+P: the print dialog previews the engine's
// PDF of the page, and the PDF of the pages chosen goes to the chosen file or printer. A second
// print while one runs is refused. A window shows one print dialog at a time: a print asked for
// while one is open there (from any of its tabs) is dropped.
class PagePrinter : public QObject {
    Q_OBJECT
public:
    explicit PagePrinter(QWebEngineView* view);
    ~PagePrinter() override;

    // Asks where and how to print (the print dialog), then prints. Returns false when nothing
    // was started: cancelled, a print of this page still running, or a print dialog already open
    // in this window.
    bool print();
    // The page's own window.print(): as print(), but after a print has ended only once the user
    // has since pressed a key or a button in the window, so that a page printing again from
    // its afterprint (or in a loop) gets one dialog per thing the user does.
    bool printForPage();
    bool isPrinting() const { return m_job != nullptr; }
    // Its print dialog is open, or its paper is being made or sent.
    bool isBusy() const { return m_asking || m_job; }

    // The print dialog: asks for the settings, previewing what `makePdf` makes. Tests replace it.
    using SettingsDialog = std::function<std::optional<PrintSettings>(
        const PdfMaker& makePdf, const QString& documentTitle, QWidget* parent)>;
    static void setSettingsDialog(SettingsDialog dialog);

signals:
    // The print has ended: the file written or the job taken by the printer's queue, or not.
    void finished(bool ok);
    // No longer busy: the dialog cancelled or gone with its tab, or the print ended.
    void idle();
    // The page's print was not opened: a dialog already open, or no user action since the last.
    void pagePrintRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString documentTitle() const;
    void waitForUserAction();

    QPointer<QWebEngineView> m_view;
    std::unique_ptr<PrintJob> m_job;
    bool m_asking = false;
    bool m_pagePrintsWait = false; // until the user's next key or button press in the window
};
