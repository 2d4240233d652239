// SPDX-License-Identifier: MIT
#pragma once

#include "printing/dialog/PrintDialog.h"
#include "printing/route/PagePdfMaker.h"
#include "printing/route/PrintSettings.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <memory>
#include <optional>

class QWebEnginePage;

// One print of a page, from the first preview to the finished file or printer job: the PDFs the
// print dialog shows, then the PDF of exactly the pages chosen, written to the chosen file or
// handed to CUPS. The page gets its beforeprint as the first PDF is made and its afterprint
// once the last one is.
class PrintJob : public QObject {
    Q_OBJECT
public:
    PrintJob(QWebEnginePage* page, const QString& title, QObject* parent = nullptr);
    ~PrintJob() override;

    // What the print dialog calls for its preview: every page, on the paper chosen.
    PdfMaker previewMaker();

    // Prints as `settings` say; `finished` follows, once.
    void start(const PrintSettings& settings);
    // The dialog was cancelled: the print ends without paper.
    void cancel();

    // The CUPS job id of the last print to a printer (0 before one).
    int cupsJobId() const { return m_cupsJobId; }

signals:
    // `details`: the system's own words for what went wrong, when it said any.
    void finished(bool ok, const QString& error, const QString& details);

private:
    struct Made {
        QPageLayout requested;
        bool backgrounds = true;
        PagePdfMaker::Result result;
    };
    static QPageLayout paperOf(const PrintSettings& settings);
    void makeWholePaper(const PrintSettings& settings,
                        const std::function<void(const PagePdfMaker::Result&)>& then);
    void printPages(const PrintSettings& settings, const PagePdfMaker::Result& whole);
    void deliver(const PrintSettings& settings, const PagePdfMaker::Result& paper);
    void savePdf(const PrintSettings& settings, const QByteArray& pages);
    void placeOnSheets(const PrintSettings& settings, const QByteArray& pages);
    void sendToPrinter(const PrintSettings& settings, const PagePdfMaker::Result& paper);
    void end(bool ok, const QString& error, const QString& details = {});

    QString m_title;
    std::optional<Made> m_lastWhole; // the last PDF of every page, as the preview showed it
    int m_cupsJobId = 0;
    bool m_ended = false;
    // Places the pages several to a sheet, off the window's thread; waited for as the print goes.
    std::unique_ptr<QThread> m_placing;
    // Last, so that it goes first: what it still answers as it goes finds the rest in place.
    PagePdfMaker m_maker;
};
