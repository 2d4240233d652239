// SPDX-License-Identifier: MIT
#include "printing/route/PrintJob.h"

#include "app/Application.h"
#include "printing/route/DefaultPageLayout.h"
#include "printing/route/PageSelection.h"
#include "printing/route/PagesPerSheet.h"
#include "printing/route/PdfFile.h"
#include "printing/route/PdfSheets.h"
#include "printing/route/PrinterJobs.h"

#include <QThread>
#include <QTimer>
#include <memory>

PrintJob::PrintJob(QWebEnginePage* page, const QString& title, QObject* parent)
    : QObject(parent), m_title(title), m_maker(page) {}

PrintJob::~PrintJob() {
    if (m_placing)
        m_placing->wait();
    if (!m_ended)
        m_maker.finish();
    // PDFs still being made are answered as the maker goes: they end nothing now.
    m_ended = true;
}

QPageLayout PrintJob::paperOf(const PrintSettings& settings) {
    // Pages several to a sheet are made on their share of it.
    return PagesPerSheet::pageLayout(
        settings.layout.isValid() ? settings.layout : defaultPageLayout(), settings.pagesPerSheet);
}

PdfMaker PrintJob::previewMaker() {
    const QPointer<PrintJob> self(this);
    return [self](const PrintSettings& settings, PdfDone done) {
        if (!self)
            return done({}, QStringLiteral("打印已结束，无法生成预览。"));
        self->makeWholePaper(
            settings, [done](const PagePdfMaker::Result& made) { done(made.pdf, made.error); });
    };
}

void PrintJob::makeWholePaper(const PrintSettings& settings,
                              const std::function<void(const PagePdfMaker::Result&)>& then) {
    const QPageLayout paper = paperOf(settings);
    const bool backgrounds = settings.backgroundGraphics;
    const QPointer<PrintJob> self(this);
    m_maker.make(paper, {}, backgrounds, [self, paper, backgrounds, then](const auto& made) {
        if (self && !made.pdf.isEmpty())
            self->m_lastWhole = Made{paper, backgrounds, made};
        then(made);
    });
}

void PrintJob::start(const PrintSettings& settings) {
    // The PDF the preview showed is the paper, unless the choice of paper changed since.
    if (m_lastWhole && m_lastWhole->requested == paperOf(settings) &&
        m_lastWhole->backgrounds == settings.backgroundGraphics) {
        // Still after this call returns, as when the engine has to make it.
        QTimer::singleShot(0, this, Application::guarded([this, settings] {
                               printPages(settings, m_lastWhole->result);
                           }));
        return;
    }
    const QPointer<PrintJob> self(this);
    makeWholePaper(settings, [self, settings](const PagePdfMaker::Result& whole) {
        if (self)
            self->printPages(settings, whole);
    });
}

void PrintJob::cancel() {
    end(false, {});
}

void PrintJob::printPages(const PrintSettings& settings, const PagePdfMaker::Result& whole) {
    if (whole.pdf.isEmpty())
        return end(false, whole.error);
    const int pageCount = pdfPageCount(whole.pdf);
    const std::optional<QPageRanges> pages = pagesWithin(settings.pages, pageCount);
    if (!pages)
        return end(false, pagesOutsideMessage(settings.pages, pageCount));
    if (pageCountOf(*pages) == pageCount)
        return deliver(settings, whole);
    const QPointer<PrintJob> self(this);
    const int wanted = pageCountOf(*pages);
    m_maker.make(whole.layout, *pages, settings.backgroundGraphics,
                 [self, settings, wanted](const PagePdfMaker::Result& made) {
                     if (!self)
                         return;
                     if (made.pdf.isEmpty())
                         return self->end(false, made.error);
                     // The engine is trusted with page ranges only as far as its PDF shows.
                     const int count = pdfPageCount(made.pdf);
                     if (count != wanted)
                         return self->end(
                             false,
                             QStringLiteral("生成的打印内容有 %1 页，与所选的 %2 页不符，未打印。")
                                 .arg(count)
                                 .arg(wanted));
                     self->deliver(settings, made);
                 });
}

void PrintJob::deliver(const PrintSettings& settings, const PagePdfMaker::Result& paper) {
    // Every page is made: the page may restore itself.
    m_maker.finish();
    if (settings.destination == PrintSettings::Destination::PdfFile)
        return savePdf(settings, paper.pdf);
    sendToPrinter(settings, paper);
}

void PrintJob::savePdf(const PrintSettings& settings, const QByteArray& pages) {
    if (settings.pagesPerSheet > 1)
        return placeOnSheets(settings, pages);
    QString details;
    const QString error = savePdfFile(settings.pdfPath, pages, &details);
    end(error.isEmpty(), error, details);
}

void PrintJob::placeOnSheets(const PrintSettings& settings, const QByteArray& pages) {
    // A long paper takes qpdf a second or more: the window goes on meanwhile.
    struct Placed {
        QByteArray pdf;
        QString error;
    };
    auto placed = std::make_shared<Placed>();
    const QPageSize sheet =
        settings.layout.isValid() ? settings.layout.pageSize() : defaultPageLayout().pageSize();
    m_placing.reset(QThread::create([placed, pages, sheet, perSheet = settings.pagesPerSheet] {
        placed->pdf = placePagesOnSheets(pages, sheet, perSheet, &placed->error);
    }));
    connect(m_placing.get(), &QThread::finished, this,
            Application::guarded([this, placed, settings] {
                m_placing->wait();
                m_placing.reset();
                if (placed->pdf.isEmpty())
                    return end(false, placed->error);
                PrintSettings onSheets = settings;
                onSheets.pagesPerSheet = 1;
                savePdf(onSheets, placed->pdf);
            }));
    m_placing->start();
}

void PrintJob::sendToPrinter(const PrintSettings& settings, const PagePdfMaker::Result& paper) {
    // Handed over outside this print, so that neither the outcome nor the job is lost when the
    // tab goes while the printer's queue is still taking it.
    CupsHandOver* handOver =
        PrinterJobs::instance().handOver(paper.pdf, settings, paper.layout, m_title);
    connect(handOver, &CupsHandOver::ended, this,
            Application::guarded([this](int jobId, const QString& error) {
                m_cupsJobId = jobId;
                end(jobId != 0, error);
            }));
}

void PrintJob::end(bool ok, const QString& error, const QString& details) {
    if (m_ended)
        return;
    m_ended = true;
    m_maker.finish();
    emit finished(ok, error, details);
}
