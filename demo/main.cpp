// SPDX-License-Identifier: MIT
// tiku-demo-server: the sample question bank on loopback, for trying the shell and for its
// end-to-end tests. The first line on stdout names the start page; scripts read the port from it.

#include "app/EngineEnvironment.h"
#include "demo/DemoServer.h"
#include "demo/QuitOnSignal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <optional>

namespace {

// The port in option `name`, or nothing (after saying why) when it is not one.
std::optional<quint16> portOption(const QCommandLineParser& parser, const QString& name) {
    bool ok = false;
    const uint port = parser.value(name).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "tiku-demo-server: --%s: not a port number: %s\n", qPrintable(name),
                     qPrintable(parser.value(name)));
        return std::nullopt;
    }
    return static_cast<quint16>(port);
}

} // namespace

int main(int argc, char* argv[]) {
    // In a UTF-8 character type whatever the locale, as the shell: Qt warns in any other.
    EngineEnvironment::useUtf8CharacterType();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tiku-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the 澜屿题库 demo site until it is stopped (SIGTERM or SIGINT)."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port of the site (0: a free port)."),
                      QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("admin-port"),
                      QStringLiteral("Also listen on this port, for the administration login "
                                     "(e.g. 8081). Carries on without it when it is taken."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("address"), QStringLiteral("Address to listen on."),
                      QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1")});
    parser.process(app);

    const QHostAddress address(parser.value(QStringLiteral("address")));
    if (address.isNull()) {
        std::fprintf(stderr, "tiku-demo-server: --address: not an IP address: %s\n",
                     qPrintable(parser.value(QStringLiteral("address"))));
        return 2;
    }
    const std::optional<quint16> port = portOption(parser, QStringLiteral("port"));
    if (!port)
        return 2;
    std::optional<quint16> adminPort;
    if (parser.isSet(QStringLiteral("admin-port"))) {
        adminPort = portOption(parser, QStringLiteral("admin-port"));
        if (!adminPort)
            return 2;
    }

    DemoServer server;
    if (!server.listen(*port, address)) {
        std::fprintf(stderr, "tiku-demo-server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    if (adminPort) {
        if (server.listen(*adminPort, address))
            std::fprintf(stderr, "tiku-demo-server: administration login on port %u\n",
                         unsigned(*adminPort));
        else
            std::fprintf(stderr, "tiku-demo-server: %s; carrying on without the admin port\n",
                         qPrintable(server.errorString()));
    }

    QObject::connect(
        &server, &DemoServer::requestAnswered, [](const RecordedRequest& request, int status) {
            const QString query = request.query.isEmpty() ? QString() : '?' + request.query;
            std::fprintf(stderr, "%s %s%s %d\n", request.method.constData(),
                         qPrintable(request.path), qPrintable(query), status);
        });
    QuitOnSignal quitOnSignal;

    std::printf("tiku-demo-server: serving http://%s/quillnet/\n",
                qPrintable(server.hostAndPort()));
    std::fflush(stdout);
    return app.exec();
}
