// SPDX-License-Identifier: MIT
#include "printing/route/CupsJob.h"

#include "printing/route/CupsConnection.h"

#include <QPageSize>
#include <QSizeF>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <memory>

namespace {

// How long the print server may go without a word while a job is handed over.
constexpr double kServerTimeoutSeconds = 30;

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

QString reasonOf(ipp_status_t status) {
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("打印服务器上没有这台打印机");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("打印机现在不接受打印任务");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("打印服务器不允许此用户打印");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("打印机不能打印 PDF");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("无法连接到打印服务器");
    case IPP_STATUS_ERROR_TIMEOUT:
        return QStringLiteral("打印服务器没有响应");
    case IPP_STATUS_ERROR_CUPS_PKI:
        return QStringLiteral("打印服务器的证书不受信任");
    case IPP_STATUS_ERROR_JOB_CANCELED:
        return QStringLiteral("打印任务已取消");
    default:
        break;
    }
    return QStringLiteral("打印服务器拒绝了打印任务");
}

struct Refusal {
    QString text;
    QString details;
};

Refusal lastRefusal(const QString& queue) {
    return {QStringLiteral("无法发送到打印机“%1”：%2").arg(queue, cupsRefusalReason()),
            QString::fromUtf8(cupsLastErrorString())};
}

} // namespace

QString cupsRefusalReason() {
    return reasonOf(cupsLastError());
}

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
                            const QPageLayout& paper, const QString& title,
                            const std::atomic_bool* cancelled) {
    const auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    const QByteArray queue = settings.printerName.toUtf8();
    const QByteArray name = title.toUtf8();
    CupsJobResult result;
    result.server = cupsServer();
    result.port = ippPort();
    const auto refused = [&] {
        const Refusal why = lastRefusal(settings.printerName);
        result.error = why.text;
        result.details = why.details;
        return result;
    };
    auto connection = std::make_unique<CupsConnection>(kServerTimeoutSeconds,
                                                       result.server.constData(), result.port);
    if (!*connection) {
        result.error = QStringLiteral("无法发送到打印机“%1”：无法连接到打印服务器“%2”")
                           .arg(settings.printerName, QString::fromUtf8(cupsServer()));
        result.details = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    // Asked first, as a job for a queue that is not there fails without the server's reason.
    cups_dest_t* destination = cupsGetNamedDest(connection->http(), queue.constData(), nullptr);
    if (!destination)
        return refused();
    cupsFreeDests(1, destination);
    cups_option_t* options = nullptr;
    int optionCount = 0;
    for (const auto& [option, value] : cupsJobOptions(settings, paper))
        optionCount = cupsAddOption(option.constData(), value.constData(), optionCount, &options);
    const int job = cupsCreateJob(connection->http(), queue.constData(), name.constData(),
                                  optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job == 0)
        return refused();
    bool sent = cupsStartDocument(connection->http(), queue.constData(), job, name.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype at = 0; sent && !stopped() && at < pdf.size(); at += chunk)
        sent = cupsWriteRequestData(connection->http(), pdf.constData() + at,
                                    size_t(qMin(chunk, pdf.size() - at))) == HTTP_STATUS_CONTINUE;
    // Finishing also reads the server's answer, the document accepted or not.
    const bool accepted =
        sent && !stopped() &&
        cupsFinishDocument(connection->http(), queue.constData()) == IPP_STATUS_OK;
    if (accepted) {
        result.jobId = job;
        return result;
    }
    if (stopped())
        result.error = QStringLiteral("已取消发送到打印机“%1”的打印任务").arg(settings.printerName);
    else
        refused();
    // A document cut off is dropped by the server with its connection; the job it was for goes
    // too, over a connection of its own.
    connection.reset();
    if (const CupsConnection again(kServerTimeoutSeconds, result.server.constData(), result.port);
        again)
        cupsCancelJob2(again.http(), queue.constData(), job, 0);
    return result;
}
