// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PageAreas.h"
#include "printing/route/ScopedPageBackgrounds.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QWebEnginePage;
class StyleSheetFetcher;

// Makes a page's PDF with the engine (vector: its text stays text, its fonts embedded), one at a
// time, as the engine makes only one at once: a request made while one runs waits its turn. The
// paper is the one asked for with the page's own `@page` rule applied, as a browser does; sheets
// of another origin that the page may not read are fetched once for the print and read too. A
// paper too large or too small for any sheet is refused, and a PDF the engine does not make within
// a deadline is given up on, each with a message saying so.
class PagePdfMaker : public QObject {
    Q_OBJECT
public:
    struct Result {
        QByteArray pdf;     // empty on failure
        QPageLayout layout; // the paper it was made on: its first page's
        QString error;      // why there is no PDF
    };
    using Done = std::function<void(const Result&)>;
    // How long the engine may take for one PDF (a 600-page paper takes a few seconds).
    static constexpr int kDeadlineMs = 90000;

    explicit PagePdfMaker(QWebEnginePage* page, QObject* parent = nullptr);
    ~PagePdfMaker() override;

    // Makes the PDF of `pages` (empty: every page) on `layout`, with or without the page's
    // backgrounds (the page's own setting back as it was once it is made), then calls `done`,
    // once, never from within this call.
    void make(const QPageLayout& layout, const QPageRanges& pages, bool backgrounds, Done done);

    // Ends the print for the page: it gets its afterprint. Later requests open a new one.
    void finish();

private:
    struct Request {
        QPageLayout layout;
        QPageRanges pages;
        bool backgrounds = true;
        Done done;
    };
    void startNext();
    void openPrint();
    // Reads the page's @page rule (after the script `before`), fetching the sheets it may not
    // read first, and prints on the paper it asks for.
    void readPageRule(const QString& before);
    void fetchSheets(const QStringList& urls);
    // Prints on each kind of page's paper, every page's first.
    void printOn(const QList<PageArea>& areas);
    // The same where some page's margins are not every page's: each page laid out on its area,
    // then put on its paper.
    // The print of PDF number `made` (m_made) is still waited for: not given up on, not replaced.
    bool isAwaited(quint64 made) const;
    void printOnAreas(const QList<PageArea>& areas, quint64 made);
    void placeOnPapers(const QList<PageArea>& areas, const QByteArray& laidOut);
    void complete(const Result& result);

    QPointer<QWebEnginePage> m_page;
    std::deque<Request> m_waiting;
    bool m_busy = false;
    // The backgrounds choice of the PDF being made, on the page only while it is made.
    std::optional<ScopedPageBackgrounds> m_backgrounds;
    std::unique_ptr<StyleSheetFetcher> m_sheets;
    std::unique_ptr<QThread> m_placing;   // the pages being put on their papers
    QHash<QString, QString> m_sheetTexts; // fetched this print, by URL
    QTimer m_deadline;                    // for the PDF being made
    quint64 m_made = 0; // the PDFs asked of the engine: an answer after its deadline is dropped
};
