// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTemporaryDir>

// An HTTPS server on loopback whose certificate no authority vouches for; it may also have
// expired or name another host, or be signed by an authority of the test's own (which nothing
// trusts) for the names the test gives. The key and the certificate are made when it starts, with
// the openssl command, in a temporary folder: no key is ever kept in the repository. It answers
// every request with a short page and records it.
class SelfSignedServer {
public:
    enum class Certificate { SelfSigned, Expired, OtherHost, FromOwnAuthority };

    explicit SelfSignedServer(Certificate kind = Certificate::SelfSigned) : m_kind(kind) {}
    // Signed by the test's own authority for `subjectAltName` ("DNS:*.school.localhost,...").
    explicit SelfSignedServer(const QString& subjectAltName)
        : m_kind(Certificate::FromOwnAuthority), m_names(subjectAltName) {}

    // Empty when listening, else why it could not start.
    QString start() {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            return QStringLiteral("the openssl command is not installed (apt-get install openssl)");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder: ") + m_dir.errorString();
        const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
        const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
        const bool otherHost = m_kind == Certificate::OtherHost;
        const QStringList subject = {"-newkey",
                                     "ec",
                                     "-pkeyopt",
                                     "ec_paramgen_curve:prime256v1",
                                     "-nodes",
                                     "-subj",
                                     otherHost ? "/CN=other.example" : "/CN=127.0.0.1",
                                     "-addext",
                                     otherHost ? "subjectAltName=DNS:other.example"
                                               : "subjectAltName=IP:127.0.0.1",
                                     "-keyout",
                                     keyPath};
        const QString failure = m_kind == Certificate::Expired
                                    ? makeExpired(openssl, subject, certPath)
                                : m_kind == Certificate::FromOwnAuthority
                                    ? makeFromOwnAuthority(openssl, keyPath, certPath)
                                    : run(openssl, QStringList{"req", "-x509", "-days", "1"} +
                                                       subject + QStringList{"-out", certPath});
        if (!failure.isEmpty())
            return failure;

        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certPath);
        QFile keyFile(keyPath);
        if (certificates.size() != 1 || !keyFile.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read what openssl made in ") + m_dir.path();
        const QSslKey key(&keyFile, QSsl::Ec);
        if (key.isNull())
            return QStringLiteral("cannot read the key ") + keyPath;
        certificate = certificates.first();
        if (m_kind == Certificate::Expired &&
            certificate.expiryDate() >= QDateTime::currentDateTimeUtc())
            return QStringLiteral("openssl made a certificate that has not expired");

        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        m_tls->setSslConfiguration(tls);
        if (!m_tls->listen(QHostAddress::LocalHost))
            return QStringLiteral("cannot listen: ") + m_tls->errorString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (!m_http.bind(m_tls))
            return QStringLiteral("cannot serve HTTP on the listening socket");
#else
        m_http.bind(m_tls);
#endif
        return {};
    }

    quint16 port() const {
        return m_tls->serverPort();
    }
    QList<QString> requestedPaths() const {
        return m_http.paths;
    }

    QSslCertificate certificate;

private:
    // Self-signed by `openssl ca`, the one way both OpenSSL 3.0 and 3.5 take explicit dates
    // (3.5's x509 refuses the negative -days older releases used for this): valid for a month
    // that ended yesterday.
    QString makeExpired(const QString& openssl, const QStringList& subject,
                        const QString& certPath) {
        const QString requestPath = m_dir.filePath(QStringLiteral("request.pem"));
        const QString configPath = m_dir.filePath(QStringLiteral("ca.cnf"));
        const QString indexPath = m_dir.filePath(QStringLiteral("index.txt"));
        QFile index(indexPath);
        QFile config(configPath);
        if (!index.open(QIODevice::WriteOnly) || !config.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the signing settings in ") + m_dir.path();
        config.write(QStringLiteral("[ca]\ndefault_ca = expired\n"
                                    "[expired]\ndatabase = %1\nnew_certs_dir = %2\n"
                                    "rand_serial = yes\ndefault_md = sha256\n"
                                    "copy_extensions = copy\nunique_subject = no\n"
                                    "policy = any_name\n"
                                    "[any_name]\ncommonName = supplied\n")
                         .arg(indexPath, m_dir.path())
                         .toUtf8());
        index.close();
        config.close();
        if (QString failure = run(openssl, QStringList{"req", "-new"} + subject +
                                               QStringList{"-out", requestPath});
            !failure.isEmpty())
            return failure;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto stamp = [](const QDateTime& at) {
            return at.toString(QStringLiteral("yyyyMMddHHmmss'Z'"));
        };
        return run(openssl,
                   {"ca", "-batch", "-notext", "-config", configPath, "-selfsign", "-keyfile",
                    m_dir.filePath(QStringLiteral("key.pem")), "-in", requestPath, "-startdate",
                    stamp(now.addDays(-31)), "-enddate", stamp(now.addDays(-1)), "-out", certPath});
    }

    // An authority of the test's own, and the certificate it signs for m_names.
    QString makeFromOwnAuthority(const QString& openssl, const QString& keyPath,
                                 const QString& certPath) {
        const QString authorityKey = m_dir.filePath(QStringLiteral("authority-key.pem"));
        const QString authority = m_dir.filePath(QStringLiteral("authority.pem"));
        const QString request = m_dir.filePath(QStringLiteral("request.pem"));
        const QString extensions = m_dir.filePath(QStringLiteral("extensions.cnf"));
        QFile extensionFile(extensions);
        if (!extensionFile.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + extensions;
        extensionFile.write("subjectAltName=" + m_names.toUtf8() + "\n");
        extensionFile.close();
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes"};
        if (QString failure =
                run(openssl, QStringList{"req", "-x509", "-days", "1"} + ec +
                                 QStringList{"-subj", "/CN=tiku-shell test authority", "-addext",
                                             "basicConstraints=critical,CA:TRUE", "-addext",
                                             "keyUsage=keyCertSign", "-keyout", authorityKey,
                                             "-out", authority});
            !failure.isEmpty())
            return failure;
        if (QString failure = run(openssl, QStringList{"req", "-new"} + ec +
                                               QStringList{"-subj", "/CN=tiku-shell test server",
                                                           "-keyout", keyPath, "-out", request});
            !failure.isEmpty())
            return failure;
        return run(openssl,
                   {"x509", "-req", "-days", "1", "-in", request, "-CA", authority, "-CAkey",
                    authorityKey, "-set_serial", "1", "-extfile", extensions, "-out", certPath});
    }

    static QString run(const QString& openssl, const QStringList& arguments) {
        QProcess make;
        make.start(openssl, arguments);
        if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit ||
            make.exitCode() != 0)
            return QStringLiteral("openssl could not make a certificate: ") +
                   QString::fromLocal8Bit(make.readAllStandardError()) + make.errorString();
        return {};
    }

    class Front : public QAbstractHttpServer {
    public:
        QList<QString> paths;

    protected:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        bool handleRequest(const QHttpServerRequest& request,
                           QHttpServerResponder& responder) override {
            paths.append(request.url().path());
            responder.write(kPage, "text/html");
            return true;
        }
        void missingHandler(const QHttpServerRequest&, QHttpServerResponder&) override {}
#else
        bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
            paths.append(request.url().path());
            makeResponder(request, socket).write(kPage, "text/html");
            return true;
        }
        void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}
#endif

    private:
        inline static const QByteArray kPage = "<!DOCTYPE html><title>secure</title>";
    };

    Certificate m_kind;
    QString m_names;
    QTemporaryDir m_dir;
    Front m_http;
    QSslServer* m_tls = new QSslServer(&m_http); // the front's, as bind() wants it
};
