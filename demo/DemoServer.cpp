// SPDX-License-Identifier: MIT
#include "demo/DemoServer.h"

#include "demo/DemoSite.h"
#include "demo/SitePage.h"

#include <QAbstractHttpServer>
#include <QBuffer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

RecordedRequest record(const QHttpServerRequest& request, quint16 localPort) {
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path(QUrl::FullyDecoded);
    recorded.query = request.url().query(QUrl::FullyEncoded);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    recorded.headers = request.headers().toListOfPairs();
#else
    recorded.headers = request.headers();
#endif
    recorded.body = request.body();
    recorded.localPort = localPort;
    return recorded;
}

// The host part of a URL reaching a server listening on `address`.
QString urlHost(const QHostAddress& address) {
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 ||
        address == QHostAddress::LocalHost)
        return QStringLiteral("127.0.0.1");
    if (address == QHostAddress::AnyIPv6 || address == QHostAddress::LocalHostIPv6)
        return QStringLiteral("[::1]");
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return QLatin1Char('[') + address.toString() + QLatin1Char(']');
    return address.toString();
}

// The HTTP front: hands every request to `answer` and writes what it returns.
class HttpFront : public QAbstractHttpServer {
public:
    std::function<SiteResponse(const RecordedRequest&)> answer;
    std::function<void(const RecordedRequest&, int)> answered;

protected:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    bool handleRequest(const QHttpServerRequest& request,
                       QHttpServerResponder& responder) override {
        const RecordedRequest recorded = record(request, request.localPort());
        const SiteResponse response = answer(recorded);
        write(responder, response, recorded.method != "HEAD");
        answered(recorded, response.status);
        return true;
    }

    // Not reached: handleRequest answers everything, unknown paths with the site's 404 page.
    void missingHandler(const QHttpServerRequest&, QHttpServerResponder& responder) override {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
    }
#else
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const RecordedRequest recorded = record(request, socket->localPort());
        const SiteResponse response = answer(recorded);
        QHttpServerResponder responder = makeResponder(request, socket);
        write(responder, response, recorded.method != "HEAD");
        answered(recorded, response.status);
        return true;
    }

    // Not reached: handleRequest answers everything, unknown paths with the site's 404 page.
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }
#endif

private:
    static void write(QHttpServerResponder& responder, const SiteResponse& response,
                      bool withBody) {
        const auto status = static_cast<QHttpServerResponder::StatusCode>(response.status);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QHttpHeaders headers;
        headers.append(QHttpHeaders::WellKnownHeader::ContentType, response.contentType);
        for (const auto& [name, value] : response.headers)
            headers.append(name, value);
        // Pages depend on cookies and query; a stale copy would hide what the browser sent.
        headers.append(QHttpHeaders::WellKnownHeader::CacheControl, "no-cache");
        if (withBody) {
            responder.write(response.body, headers, status);
            return;
        }
        // The answer to HEAD: a body read to its end, so Qt announces its length and sends none.
        auto* body = new QBuffer;
        body->setData(response.body);
        body->open(QIODevice::ReadOnly);
        body->seek(body->size());
        responder.write(body, headers, status);
#else
        responder.writeStatusLine(status);
        responder.writeHeader("Content-Type", response.contentType);
        for (const auto& [name, value] : response.headers)
            responder.writeHeader(name, value);
        // Pages depend on cookies and query; a stale copy would hide what the browser sent.
        responder.writeHeader("Cache-Control", "no-cache");
        responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
        responder.writeBody(withBody ? response.body : QByteArray());
#endif
    }
};

} // namespace

struct DemoServer::Impl {
    HttpFront http;
    QList<quint16> ports;
    QString hostAndPort;
    QString error;
    QList<RecordedRequest> requests;
};

DemoServer::DemoServer(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
    initDemoSiteResources();
    d->http.answer = [this](const RecordedRequest& request) {
        d->requests.append(request);
        emit requestReceived(request);
        return answerSiteRequest(request);
    };
    d->http.answered = [this](const RecordedRequest& request, int status) {
        emit requestAnswered(request, status);
    };
}

DemoServer::~DemoServer() = default;

quint16 DemoServer::listen(quint16 port, const QHostAddress& address) {
    auto* server = new QTcpServer(&d->http);
    if (!server->listen(address, port)) {
        d->error = QStringLiteral("cannot listen on %1:%2: %3")
                       .arg(address.toString())
                       .arg(port)
                       .arg(server->errorString());
        delete server;
        return 0;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (!d->http.bind(server)) {
        d->error = QStringLiteral("cannot serve HTTP on %1:%2").arg(address.toString()).arg(port);
        delete server;
        return 0;
    }
#else
    d->http.bind(server);
#endif
    const quint16 listening = server->serverPort();
    if (d->ports.isEmpty())
        d->hostAndPort = urlHost(address) + QLatin1Char(':') + QString::number(listening);
    d->ports.append(listening);
    d->error.clear();
    return listening;
}

QString DemoServer::errorString() const {
    return d->error;
}

QList<quint16> DemoServer::ports() const {
    return d->ports;
}

QString DemoServer::hostAndPort() const {
    return d->hostAndPort;
}

const QList<RecordedRequest>& DemoServer::requests() const {
    return d->requests;
}

void DemoServer::clearRequests() {
    d->requests.clear();
}
