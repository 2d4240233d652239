// SPDX-License-Identifier: MIT
#pragma once

#include "printing/dialog/PrintDialog.h"
#include "printing/route/PagesPerSheet.h"

#include <QBuffer>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <functional>
#include <utility>

// Stands in for the engine: makes a real PDF with QPdfWriter, laid out as the dialog asks (paper,
// orientation, each page its share of the sheet when several go on one), with as many pages as
// `pagesFor` says for that layout, each page showing its number. Records every request; answers at
// once, on the next turn of the event loop, or never (until answerNow()), with an error, or with
// bytes that are no PDF.
struct PdfMakerFixture {
    enum class Answer { AtOnce, Later, OnDemand, Fails, NotAPdf };

    std::function<int(const PrintSettings&)> pagesFor = [](const PrintSettings&) { return 4; };
    Answer answer = Answer::AtOnce;
    QList<PrintSettings> requests;
    QList<PdfDone> waiting;

    static QByteArray pdfOf(const QPageLayout& layout, int pages) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&bytes);
            writer.setPageLayout(layout);
            writer.setResolution(72);
            QPainter painter(&writer);
            for (int page = 1; page <= pages; ++page) {
                if (page > 1)
                    writer.newPage();
                painter.drawText(QPointF(20, 40), QStringLiteral("第 %1 页").arg(page));
            }
        }
        return bytes.data();
    }

    PdfMaker maker() {
        return [this](const PrintSettings& settings, PdfDone done) {
            requests << settings;
            const QByteArray pdf =
                pdfOf(PagesPerSheet::pageLayout(settings.layout, settings.pagesPerSheet),
                      pagesFor(settings));
            switch (answer) {
            case Answer::AtOnce:
                return done(pdf, {});
            case Answer::Later:
                return QTimer::singleShot(0, [done, pdf] { done(pdf, {}); });
            case Answer::OnDemand:
                return waiting.append(
                    [done, pdf](const QByteArray&, const QString&) { done(pdf, {}); });
            case Answer::Fails:
                return done({}, QStringLiteral("页面已关闭"));
            case Answer::NotAPdf:
                return done(QByteArrayLiteral("<html>not a PDF</html>"), {});
            }
        };
    }

    // Answers every request still waiting, in the order they came.
    void answerNow() {
        const QList<PdfDone> now = std::exchange(waiting, {});
        for (const PdfDone& done : now)
            done({}, {});
    }
    // Answers the request waiting at `index` alone.
    void answerOne(qsizetype index) { waiting.takeAt(index)({}, {}); }
};
