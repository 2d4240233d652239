// SPDX-License-Identifier: MIT
#include "printing/CupsJob.h"

#include <QPageSize>
#include <QSizeF>
#include <cups/cups.h>

namespace {

// The media name CUPS knows for `paper`: its PPD name for standard sizes, else its measure.
QByteArray mediaName(const QPageLayout& paper) {
    const QPageSize size = paper.pageSize();
    if (size.id() != QPageSize::Custom)
        return size.key().toLatin1();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return "Custom." + QByteArray::number(qRound(mm.width())) + "x" +
           QByteArray::number(qRound(mm.height())) + "mm";
}

QByteArray sides(PrintSettings::Duplex duplex) {
    switch (duplex) {
    case PrintSettings::Duplex::LongEdge:
        return "two-sided-long-edge";
    case PrintSettings::Duplex::ShortEdge:
        return "two-sided-short-edge";
    case PrintSettings::Duplex::None:
        break;
    }
    return "one-sided";
}

QString lastError(const QString& queue) {
    return QStringLiteral("无法发送到打印机“%1”：%2")
        .arg(queue, QString::fromUtf8(cupsLastErrorString()));
}

} // namespace

QList<QPair<QByteArray, QByteArray>> cupsJobOptions(const PrintSettings& settings,
                                                    const QPageLayout& paper) {
    const bool severalToASheet = settings.pagesPerSheet > 1;
    QList<QPair<QByteArray, QByteArray>> options{
        {"copies", QByteArray::number(qMax(1, settings.copies))},
        {"multiple-document-handling", settings.collate ? "separate-documents-collated-copies"
                                                        : "separate-documents-uncollated-copies"},
        {"sides", sides(settings.duplex)},
        {"print-color-mode", settings.color ? "color" : "monochrome"},
        // The paper as the printer holds it; a landscape PDF's pages are already laid out
        // turned, and CUPS' filter turns them onto the sheet. An orientation asked on top
        // would have some filters turn them once more. Pages several to a sheet are made on
        // their share of it: the sheet is the paper chosen.
        {"media",
         mediaName(severalToASheet && settings.layout.isValid() ? settings.layout : paper)},
    };
    if (severalToASheet) {
        // CUPS' own filter places them, turning the sheet for two pages as it should.
        options.append(
            qMakePair(QByteArray("number-up"), QByteArray::number(settings.pagesPerSheet)));
        options.append(qMakePair(QByteArray("number-up-layout"), QByteArray("lrtb")));
    }
    return options;
}

CupsJobResult submitCupsJob(const QByteArray& pdf, const PrintSettings& settings,
                            const QPageLayout& paper, const QString& title) {
    const QByteArray queue = settings.printerName.toUtf8();
    const QByteArray name = title.toUtf8();
    cups_option_t* options = nullptr;
    int optionCount = 0;
    for (const auto& [option, value] : cupsJobOptions(settings, paper))
        optionCount = cupsAddOption(option.constData(), value.constData(), optionCount, &options);

    CupsJobResult result;
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), name.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0) {
        result.error = lastError(settings.printerName);
        return result;
    }
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, name.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype at = 0; sent && at < pdf.size(); at += chunk)
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData() + at,
                                    size_t(qMin(chunk, pdf.size() - at))) == HTTP_STATUS_CONTINUE;
    // Finishing also reads the server's answer, the document accepted or not.
    const bool accepted = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) == IPP_STATUS_OK;
    if (!sent || !accepted) {
        result.error = lastError(settings.printerName);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return result;
    }
    result.jobId = job;
    return result;
}
