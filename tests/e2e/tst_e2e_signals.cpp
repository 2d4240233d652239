// SPDX-License-Identifier: MIT
// The real program, ended from outside while its start page is open, also while a box is open
// over the window: the print header and footer are restored before it exits.
#include "ShellHome.h"
#include "demo/DemoServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <csignal>
#include <memory>

namespace {

const QString kGroup = QStringLiteral("SoftWare/Microsoft/Internet Explorer/PageSetup");

// A start page that opens a box of its own as it loads (an alert, the print dialog) and then asks
// for /after-box, so the test knows the box is still open while that has not been asked for.
// The demo site's start page opens none.
class BoxPageServer : public QObject {
public:
    explicit BoxPageServer(const QByteArray& script) {
        m_page = "<!doctype html><meta charset=utf-8><title>首页</title><body>首页<script>" +
                 script + "; fetch('/after-box');</script>";
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString hostAndPort() const {
        return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
    }
    const QList<QByteArray>& paths() const { return m_paths; }

private:
    void serve(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& received = m_received[socket];
            received += socket->readAll();
            if (!received.contains("\r\n\r\n"))
                return;
            m_paths << received.split(' ').value(1);
            received.clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                          "Cache-Control: no-store\r\nContent-Length: " +
                          QByteArray::number(m_page.size()) + "\r\nConnection: close\r\n\r\n" +
                          m_page);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
    }

    QByteArray m_page;
    QHash<QTcpSocket*, QByteArray> m_received;
    QList<QByteArray> m_paths;
    QTcpServer m_server;
};

} // namespace

class TestE2eSignals : public QObject {
    Q_OBJECT
private slots:
    void anEndingSignalRestoresThePageSetupThenExits_data();
    void anEndingSignalRestoresThePageSetupThenExits();
    void anEndingSignalEndsABoxOverTheWindow_data();
    void anEndingSignalEndsABoxOverTheWindow();

private:
    // Sends `signal` and waits for the shell to end; true when it exited normally, with 0.
    static bool endsWith(QProcess& shell, int signal);
    // The shell's store of the print header and footer, in `home`.
    static QString hivePath(const ShellHome& home) {
        return home.filePath(QStringLiteral("config/tiku-shell/HKEY_CURRENT_USER.ini"));
    }
    static QString stored(const ShellHome& home, const QString& name);
    // Makes the page-setup store a folder, which nothing can be written to.
    static void makeStoreUnwritable(const ShellHome& home);
};

bool TestE2eSignals::endsWith(QProcess& shell, int signal) {
    if (::kill(pid_t(shell.processId()), signal) != 0)
        return false;
    const bool exited =
        QTest::qWaitFor([&] { return shell.state() == QProcess::NotRunning; }, 60000);
    if (!exited) {
        shell.kill();
        shell.waitForFinished();
        return false;
    }
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

QString TestE2eSignals::stored(const ShellHome& home, const QString& name) {
    return QSettings(hivePath(home), QSettings::IniFormat)
        .value(kGroup + QLatin1Char('/') + name, QStringLiteral("<absent>"))
        .toString();
}

void TestE2eSignals::makeStoreUnwritable(const ShellHome& home) {
    QFile::remove(hivePath(home));
    QDir().mkpath(hivePath(home));
}

void TestE2eSignals::anEndingSignalRestoresThePageSetupThenExits_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestE2eSignals::anEndingSignalRestoresThePageSetupThenExits() {
    QFETCH(int, signal);
    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    {
        QSettings before(hivePath(home), QSettings::IniFormat);
        before.setValue(kGroup + QStringLiteral("/header"), QStringLiteral("&t"));
        before.setValue(kGroup + QStringLiteral("/footer"), QStringLiteral("&u"));
    }
    const auto shell = home.start({}, QProcess::ForwardedErrorChannel);
    QVERIFY2(shell->waitForStarted(), qPrintable(shell->errorString()));

    const bool startPageAsked = waitForStartPageOrEnd(server, *shell);
    QVERIFY(startPageAsked);
    QCOMPARE(shell->state(), QProcess::Running);
    QCOMPARE(stored(home, QStringLiteral("header")), QString());
    QCOMPARE(stored(home, QStringLiteral("footer")), QString());

    QVERIFY(endsWith(*shell, signal));
    QCOMPARE(stored(home, QStringLiteral("header")), QStringLiteral("&w&b页码，&p/&P"));
    QCOMPARE(stored(home, QStringLiteral("footer")), QStringLiteral("&u&b&d"));
}

void TestE2eSignals::anEndingSignalEndsABoxOverTheWindow_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("blocksThePage"); // the page's script waits for the box
    QTest::addColumn<bool>("storeWritable");
    QTest::newRow("the page's alert") << QByteArray("alert('请先保存')") << true << true;
    // The page goes on while the shell's print dialog is open.
    QTest::newRow("the print dialog") << QByteArray("window.print()") << false << true;
    // The blank header cannot be written as the window is made: the error box is open.
    QTest::newRow("an error box") << QByteArray("void 0") << false << false;
}

void TestE2eSignals::anEndingSignalEndsABoxOverTheWindow() {
    QFETCH(QByteArray, script);
    QFETCH(bool, blocksThePage);
    QFETCH(bool, storeWritable);
    BoxPageServer server(script);
    QVERIFY(server.listen());
    ShellHome home(server.hostAndPort());
    if (!storeWritable)
        makeStoreUnwritable(home);
    const auto shell = home.start({}, QProcess::ForwardedErrorChannel);
    QVERIFY2(shell->waitForStarted(), qPrintable(shell->errorString()));
    if (blocksThePage) {
        QVERIFY(QTest::qWaitFor([&] { return server.paths().contains("/quillnet/"); }, 60000));
        // The box is open: the page's script has not gone on past it.
        QTest::qWait(1500);
        QVERIFY(!server.paths().contains("/after-box"));
    } else if (storeWritable) {
        QVERIFY(QTest::qWaitFor([&] { return server.paths().contains("/after-box"); }, 60000));
        QTest::qWait(1500);
    } else {
        // The box is shown before the window and its first page.
        QTest::qWait(3000);
        QVERIFY(server.paths().isEmpty());
    }
    QCOMPARE(shell->state(), QProcess::Running);

    QVERIFY(endsWith(*shell, SIGTERM));
    if (storeWritable) {
        QCOMPARE(stored(home, QStringLiteral("header")), QStringLiteral("&w&b页码，&p/&P"));
        QCOMPARE(stored(home, QStringLiteral("footer")), QStringLiteral("&u&b&d"));
    }
}

QTEST_GUILESS_MAIN(TestE2eSignals)
#include "tst_e2e_signals.moc"
