// SPDX-License-Identifier: MIT
#include "printing/route/PagePdfMaker.h"

#include "app/Application.h"
#include "printing/route/CssPageRule.h"
#include "printing/route/PageAreas.h"
#include "printing/route/PageRuleReader.h"
#include "printing/route/PdfPaper.h"
#include "printing/route/PdfSheets.h"
#include "printing/route/PrintEvents.h"
#include "printing/route/StyleSheetFetcher.h"

#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

QString pageGoneMessage() {
    return QStringLiteral("页面已关闭，无法生成打印内容。");
}

// The sheets a printer or a PDF reader takes, each side; beyond them the engine makes no paper
// (or none in any time), and its print would stay pending.
constexpr double kSmallestSideMm = 10;
constexpr double kLargestSideMm = 3000;

QString paperProblem(const QPageLayout& layout) {
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    const auto within = [](double side) {
        return side >= kSmallestSideMm && side <= kLargestSideMm;
    };
    if (layout.isValid() && within(mm.width()) && within(mm.height()))
        return {};
    return QStringLiteral(
               "无法打印：页面要求的纸张（%1 × %2 毫米）过大或过小，纸张每边须在 %3 到 %4 "
               "毫米之间。")
        .arg(mm.width(), 0, 'f', 1)
        .arg(mm.height(), 0, 'f', 1)
        .arg(kSmallestSideMm)
        .arg(kLargestSideMm);
}

QString noPdfInTimeMessage() {
    return QStringLiteral("浏览器引擎在 %1 秒内没有生成打印内容（PDF），已停止等待。")
        .arg(PagePdfMaker::kDeadlineMs / 1000);
}

QString noPdfMessage() {
    return QStringLiteral("浏览器引擎未能生成打印内容（PDF）。");
}

// Whether the engine lays each page out on the size its own `@page` rule gives (before 6.8 it
// lays every page out on the first one's width).
constexpr bool laysOutEachPageOnItsOwnSize() {
    return QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
}

} // namespace

PagePdfMaker::PagePdfMaker(QWebEnginePage* page, QObject* parent)
    : QObject(parent), m_page(page),
      m_sheets(std::make_unique<StyleSheetFetcher>(page ? page->profile() : nullptr)) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, Application::guarded([this] {
        if (m_busy && !m_waiting.empty())
            complete({{}, m_waiting.front().layout, noPdfInTimeMessage()});
    }));
}

PagePdfMaker::~PagePdfMaker() {
    if (m_placing) {
        m_placing->disconnect(this);
        m_placing->wait();
        m_placing.reset();
    }
    // Whoever waits is told, rather than left waiting for an answer that never comes.
    std::deque<Request> waiting;
    waiting.swap(m_waiting);
    for (Request& request : waiting)
        request.done({{}, request.layout, pageGoneMessage()});
}

void PagePdfMaker::make(const QPageLayout& layout, const QPageRanges& pages, bool backgrounds,
                        Done done) {
    m_waiting.push_back({layout, pages, backgrounds, std::move(done)});
    if (!m_busy)
        QTimer::singleShot(0, this, Application::guarded([this] { startNext(); }));
}

void PagePdfMaker::finish() {
    if (m_page)
        m_page->runJavaScript(closePrintScript(), QWebEngineScript::ApplicationWorld);
}

void PagePdfMaker::startNext() {
    if (m_busy || m_waiting.empty())
        return;
    m_busy = true;
    if (!m_page)
        return complete({{}, m_waiting.front().layout, pageGoneMessage()});
    m_backgrounds.emplace(m_page, m_waiting.front().backgrounds);
    // The engine sends a changed setting to the page on the next turn of the event loop; what
    // opens the print goes after it, or the renderer may lay the paper out with the old one.
    QTimer::singleShot(0, this, Application::guarded([this] { openPrint(); }));
}

void PagePdfMaker::openPrint() {
    if (!m_page)
        return complete({{}, m_waiting.front().layout, pageGoneMessage()});
    // The page's beforeprint runs, and its @page rule is read, before the engine lays it out;
    // the callback comes only once both are done.
    readPageRule(openPrintScript() + QLatin1Char(';'));
}

void PagePdfMaker::readPageRule(const QString& before) {
    const QPointer<PagePdfMaker> self(this);
    m_page->runJavaScript(
        before + readPageRuleScript(m_sheetTexts), QWebEngineScript::ApplicationWorld,
        Application::guarded([self](const QVariant& json) {
            if (!self || self->m_waiting.empty())
                return;
            const PageRuleReading reading = pageRuleReadingFromJson(json.toString());
            QStringList unfetched;
            for (const QString& url : reading.unreadableSheets)
                if (!self->m_sheetTexts.contains(url))
                    unfetched << url;
            if (unfetched.isEmpty())
                return self->printOn(pageAreas(self->m_waiting.front().layout, reading));
            self->fetchSheets(unfetched);
        }));
}

void PagePdfMaker::fetchSheets(const QStringList& urls) {
    const QPointer<PagePdfMaker> self(this);
    m_sheets->fetch(urls, [self, urls](const QHash<QString, QString>& texts) {
        if (!self)
            return;
        // One that could not be fetched counts as empty: the next reading does not wait for it.
        for (const QString& url : urls)
            self->m_sheetTexts.insert(url, texts.value(url));
        if (!self->m_page)
            return self->complete({{}, self->m_waiting.front().layout, pageGoneMessage()});
        self->readPageRule({});
    });
}

void PagePdfMaker::printOn(const QList<PageArea>& areas) {
    const QPageLayout layout = areas.first().layout;
    if (!m_page)
        return complete({{}, layout, pageGoneMessage()});
    for (const PageArea& area : areas)
        if (const QString problem = paperProblem(area.layout); !problem.isEmpty())
            return complete({{}, layout, problem});
    // A PDF that does not come is given up on, so that the print ends and says why.
    const quint64 made = ++m_made;
    m_deadline.start(kDeadlineMs);
    if (laysOutEachPageOnItsOwnSize() && marginsDifferByPage(areas))
        return printOnAreas(areas, made);
    const QPointer<PagePdfMaker> self(this);
    m_page->printToPdf(Application::guarded([self, layout, made](const QByteArray& pdf) {
                           if (!self || !self->isAwaited(made))
                               return;
                           if (pdf.isEmpty())
                               return self->complete({{}, layout, noPdfMessage()});
                           self->complete({pdf, paperOfPdf(pdf, layout), {}});
                       }),
                       layout, m_waiting.front().pages);
}

bool PagePdfMaker::isAwaited(quint64 made) const {
    return made == m_made && m_deadline.isActive();
}

void PagePdfMaker::printOnAreas(const QList<PageArea>& areas, quint64 made) {
    const QPointer<PagePdfMaker> self(this);
    // The areas' sheet is in place before the engine lays the page out.
    m_page->runJavaScript(
        addPageAreasScript(areas), QWebEngineScript::ApplicationWorld,
        Application::guarded([self, areas, made](const QVariant&) {
            if (!self || !self->isAwaited(made))
                return;
            if (!self->m_page)
                return self->complete({{}, areas.first().layout, pageGoneMessage()});
            self->m_page->printToPdf(
                Application::guarded([self, areas, made](const QByteArray& pdf) {
                    if (!self)
                        return;
                    if (!self->isAwaited(made)) {
                        // Given up on meanwhile: the page gets its own paper back all the same.
                        if (self->m_page)
                            self->m_page->runJavaScript(removePageAreasScript(),
                                                        QWebEngineScript::ApplicationWorld);
                        return;
                    }
                    // The engine has answered; placing the pages is the shell's own work.
                    self->m_deadline.stop();
                    self->placeOnPapers(areas, pdf);
                }),
                areaLayout(areas.first()), self->m_waiting.front().pages);
        }));
}

void PagePdfMaker::placeOnPapers(const QList<PageArea>& areas, const QByteArray& laidOut) {
    const QPageLayout layout = areas.first().layout;
    if (m_page)
        m_page->runJavaScript(removePageAreasScript(), QWebEngineScript::ApplicationWorld);
    if (laidOut.isEmpty())
        return complete({{}, layout, noPdfMessage()});
    const QPageRanges& pages = m_waiting.front().pages;
    const bool startsAtFirst = pages.isEmpty() || pages.firstPage() == 1;
    // A long paper takes qpdf a second or more: the window goes on meanwhile.
    auto placed = std::make_shared<Result>(Result{{}, layout, {}});
    m_placing.reset(QThread::create([placed, areas, laidOut, startsAtFirst] {
        placed->pdf = placePagesOnPapers(
            laidOut,
            [&](int index, QSizeF size) { return paperForPage(areas, index, startsAtFirst, size); },
            &placed->error);
        if (!placed->pdf.isEmpty())
            placed->layout = paperOfPdf(placed->pdf, placed->layout);
    }));
    connect(m_placing.get(), &QThread::finished, this, Application::guarded([this, placed] {
                m_placing->wait();
                m_placing.reset();
                complete(*placed);
            }));
    m_placing->start();
}

void PagePdfMaker::complete(const Result& result) {
    m_deadline.stop();
    Request request = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_busy = false;
    m_backgrounds.reset();
    if (!m_waiting.empty())
        QTimer::singleShot(0, this, Application::guarded([this] { startNext(); }));
    request.done(result);
}
