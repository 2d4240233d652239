// SPDX-License-Identifier: MIT
#include "printing/PrintJob.h"

#include "app/Application.h"
#include "printing/DefaultPageLayout.h"
#include "printing/PageSelection.h"
#include "printing/PdfFile.h"

#include <QThread>
#include <QTimer>
#include <memory>

#ifdef Q_OS_UNIX
#include "printing/CupsJob.h"
#endif

PrintJob::PrintJob(QWebEnginePage* page, const QString& title, QObject* parent)
    : QObject(parent), m_title(title), m_maker(page) {}

PrintJob::~PrintJob() {
    if (!m_ended)
        m_maker.finish();
    // PDFs still being made are answered as the maker goes: they end nothing now.
    m_ended = true;
}

QPageLayout PrintJob::paperOf(const PrintSettings& settings) {
    return settings.layout.isValid() ? settings.layout : defaultPageLayout();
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
    if (settings.destination == PrintSettings::Destination::PdfFile) {
        QString details;
        const QString error = savePdfFile(settings.pdfPath, paper.pdf, &details);
        return end(error.isEmpty(), error, details);
    }
    sendToPrinter(settings, paper);
}

void PrintJob::sendToPrinter(const PrintSettings& settings, const PagePdfMaker::Result& paper) {
#ifdef Q_OS_UNIX
    // libcups blocks until the server has the document: a slow or far printer must not stop the
    // window, so the job is sent from a thread of its own.
    auto result = std::make_shared<CupsJobResult>();
    QThread* sender = QThread::create(
        [result, pdf = paper.pdf, settings, layout = paper.layout, title = m_title] {
            *result = submitCupsJob(pdf, settings, layout, title);
        });
    connect(sender, &QThread::finished, this, Application::guarded([this, result] {
                m_cupsJobId = result->jobId;
                end(result->jobId != 0, result->error);
            }));
    connect(sender, &QThread::finished, sender, &QObject::deleteLater);
    sender->start();
#else
    Q_UNUSED(paper);
    end(false, QStringLiteral("此系统上不能直接打印到打印机“%1”，请选择“保存为 PDF”。")
                   .arg(settings.printerName));
#endif
}

void PrintJob::end(bool ok, const QString& error, const QString& details) {
    if (m_ended)
        return;
    m_ended = true;
    m_maker.finish();
    emit finished(ok, error, details);
}
