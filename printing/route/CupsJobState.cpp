// SPDX-License-Identifier: MIT
#include "printing/route/CupsJobState.h"

#include "printing/route/CupsConnection.h"
#include "printing/route/CupsJob.h"

namespace {

// How long one look at a job may take before the server counts as silent.
constexpr double kLookTimeoutSeconds = 5;

QByteArray printerUri(const QString& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.toUtf8().constData());
    return uri;
}

// IPP_TAG_ZERO matches a value of whatever type, so keywords and texts are read alike. An
// attribute the server left out gives an empty list.
QStringList stringsOf(ipp_t* response, const char* name) {
    QStringList values;
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i)
        if (const char* value = ippGetString(attribute, i, nullptr))
            values << QString::fromUtf8(value);
    return values;
}

// A missing attribute reads as 0, which is no valid job or printer state, as those start at 3 in
// IPP.
int integerOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute ? ippGetInteger(attribute, 0) : 0;
}

// Sends `request` (consumed), returns the answer or null.
ipp_t* ask(const CupsConnection& connection, ipp_t* request, QString* error) {
    ipp_t* response = cupsDoRequest(connection.http(), request, "/");
    // Statuses 0 to 2 pass as success, with ignored or conflicting attributes tolerated. A higher
    // one fails even when a response came with it, so that response has to be freed here;
    // ippDelete accepts null.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        *error = QString::fromUtf8(cupsLastErrorString());
        ippDelete(response);
        return nullptr;
    }
    return response;
}

} // namespace

// Asks about the job first and then its queue, over one connection. If the second request fails,
// the job's fields are already filled but `answered` stays false, so callers must check it before
// using them.
CupsJobState readCupsJobState(const CupsJobPlace& place) {
    CupsJobState state;
    const CupsConnection connection(kLookTimeoutSeconds, place.server.constData(), place.port);
    if (!connection) {
        state.error = QStringLiteral("无法连接到打印服务器");
        return state;
    }
    const QByteArray uri = printerUri(place.queue);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // IPP identifies the job by its queue's URI and its id together.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", place.jobId);
    static const char* const jobAttributes[] = {"job-state", "job-state-reasons",
                                                "job-impressions-completed"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(jobAttributes)), nullptr, jobAttributes);
    ipp_t* job = ask(connection, request, &state.error);
    if (!job)
        return state;
    state.jobState = integerOf(job, "job-state");
    state.jobReasons = stringsOf(job, "job-state-reasons");
    state.impressionsCompleted = integerOf(job, "job-impressions-completed");
    // The lists hold QString copies by now, so nothing points into the response once it is freed.
    ippDelete(job);

    request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    static const char* const printerAttributes[] = {"printer-state", "printer-state-reasons",
                                                    "printer-state-message", "printer-info"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(printerAttributes)), nullptr, printerAttributes);
    ipp_t* printer = ask(connection, request, &state.error);
    if (!printer)
        return state;
    state.printerState = integerOf(printer, "printer-state");
    state.printerReasons = stringsOf(printer, "printer-state-reasons");
    // IPP sends the keyword "none" when there is nothing to report; without it an empty list means
    // just that. The job's reasons keep theirs.
    state.printerReasons.removeAll(QStringLiteral("none"));
    // value(0) yields an empty string when the attribute was absent, where first() would need a
    // non-empty list.
    state.printerMessage = stringsOf(printer, "printer-state-message").value(0);
    state.printerInfo = stringsOf(printer, "printer-info").value(0);
    ippDelete(printer);
    state.answered = true;
    return state;
}

// An empty string means the server accepted the cancellation.
QString cancelCupsJob(const CupsJobPlace& place) {
    const CupsConnection connection(kLookTimeoutSeconds, place.server.constData(), place.port);
    if (!connection)
        return QStringLiteral("无法连接到打印服务器");
    // The last argument, 0, cancels the job without purging it. CUPS takes job id 0 as the queue's
    // current job, so `place.jobId` must be a real id. The reason is read from this thread's last
    // CUPS error, so no other request may come in between.
    if (cupsCancelJob2(connection.http(), place.queue.toUtf8().constData(), place.jobId, 0) !=
        IPP_STATUS_OK)
        return QStringLiteral("无法取消打印任务：%1").arg(cupsRefusalReason());
    return {};
}
