// SPDX-License-Identifier: MIT
// Loads that fail, and addresses web pages may not reach, on the real engine: the shell's own
// error page says why in Chinese and offers "重试", never a way past a bad certificate; the
// shell's own resources (qrc:) are out of every web page's reach.
#include "E2eMain.h"
#include "SelfSignedServer.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/LoadErrorPage.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QWebEngineCertificateError>

namespace {

// Takes connections and closes them without a word.
class SilentServer : public QObject {
public:
    SilentServer() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    int connections = 0;

private:
    QTcpServer m_server;
};

// A loopback port nothing listens on right now.
quint16 closedPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

QString labelText(LoadErrorPage* page, const char* name) {
    auto* label = page->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

enum class Failing { NoServer, SilentServer, SelfSigned, Expired, OtherHost };

} // namespace

class TestE2eFailedLoads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void failedLoadSaysWhyInChinese_data();
    void failedLoadSaysWhyInChinese();
    void aGoodLoadReplacesTheErrorPage();
    void certificateNamesAreReadAsTlsReadsThem_data();
    void certificateNamesAreReadAsTlsReadsThem();

    void webPagesCannotReachShellResources();

private:
    ShellSite site;
};

void TestE2eFailedLoads::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eFailedLoads::failedLoadSaysWhyInChinese_data() {
    QTest::addColumn<Failing>("failing");
    QTest::addColumn<QString>("heading");
    QTest::newRow("nothing listens") << Failing::NoServer << "无法连接到服务器";
    QTest::newRow("the server closes without answering")
        << Failing::SilentServer << "服务器没有响应";
    QTest::newRow("a self-signed certificate")
        << Failing::SelfSigned << "服务器的证书不是受信任的机构签发的";
    QTest::newRow("an expired certificate")
        << Failing::Expired << "这台电脑的日期或时间不对，或者服务器的证书已过期";
    QTest::newRow("a certificate of another host")
        << Failing::OtherHost << "服务器的证书不属于这个网址";
}

void TestE2eFailedLoads::failedLoadSaysWhyInChinese() {
    QFETCH(Failing, failing);
    QFETCH(QString, heading);

    SilentServer silent;
    std::unique_ptr<SelfSignedServer> https;
    QString url;
    const auto served = [&] {
        return failing == Failing::SilentServer ? silent.connections
               : https                          ? int(https->requestedPaths().size())
                                                : 0;
    };
    switch (failing) {
    case Failing::NoServer:
        url = QStringLiteral("http://127.0.0.1:%1/quillnet/").arg(closedPort());
        break;
    case Failing::SilentServer:
        QVERIFY(silent.listen());
        url = QStringLiteral("http://127.0.0.1:%1/quillnet/").arg(silent.port());
        break;
    default: {
        https = std::make_unique<SelfSignedServer>(
            failing == Failing::Expired     ? SelfSignedServer::Certificate::Expired
            : failing == Failing::OtherHost ? SelfSignedServer::Certificate::OtherHost
                                            : SelfSignedServer::Certificate::SelfSigned);
        const QString why = https->start();
        QVERIFY2(why.isEmpty(), qPrintable(why));
        url = QStringLiteral("https://127.0.0.1:%1/quillnet/").arg(https->port());
    }
    }

    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QVERIFY(ShellFixture::loadAndWait(main, [&] { main->Navigate(url); }));
    LoadErrorPage* page = main->errorPage();
    QVERIFY2(page, "no error page");
    QTRY_VERIFY(page->isVisible());
    QVERIFY(!main->view()->isVisible());
    QVERIFY2(labelText(page, "loadErrorHeading") == heading,
             qPrintable(labelText(page, "loadErrorHeading") + labelText(page, "loadErrorAdvice")));
    QVERIFY(labelText(page, "loadErrorAddress").contains(url));
    QVERIFY(!labelText(page, "loadErrorAdvice").isEmpty());
    // "重试" is the only way on: nothing continues past a certificate.
    const QList<QPushButton*> buttons = page->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("重试"));
    const int servedBefore = served();

    QSignalSpy started(main->page(), &QWebEnginePage::loadStarted);
    QVERIFY(ShellFixture::loadAndWait(main,
                                      [&] { QTest::mouseClick(buttons.first(), Qt::LeftButton); }));
    QCOMPARE(started.size(), 1);
    QTRY_VERIFY(page->isVisible());
    QVERIFY2(labelText(page, "loadErrorHeading") == heading,
             qPrintable(labelText(page, "loadErrorHeading") + labelText(page, "loadErrorAdvice")));
    if (failing == Failing::SilentServer)
        QCOMPARE(served(), servedBefore + 1); // tried again
    // F5 tries the failed address again too, not the start page shown before it.
    site.server.clearRequests();
    QVERIFY(ShellFixture::loadAndWait(main, [&] { main->Refresh(); }));
    QCOMPARE(started.size(), 2);
    QTRY_VERIFY(page->isVisible());
    QVERIFY(labelText(page, "loadErrorAddress").contains(url));
    QCOMPARE(site.server.requests().size(), 0);
    if (failing == Failing::SilentServer)
        QCOMPARE(served(), servedBefore + 2);
    if (https)
        QCOMPARE(served(), 0); // nothing ever went over a refused connection
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eFailedLoads::aGoodLoadReplacesTheErrorPage() {
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QVERIFY(ShellFixture::loadAndWait(
        main, [&] { main->Navigate(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())); }));
    QVERIFY(main->errorPage() && main->errorPage()->isVisible());
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/papers.html")));
    QVERIFY(!main->errorPage()->isVisible());
    QVERIFY(main->view()->isVisible());
    QVERIFY(shell.waitForGet(QStringLiteral("/quillnet/papers.html")));
}

// Signed by the test's own authority, which nothing trusts: the page blames the host only where
// the names leave no doubt. Names under .localhost reach loopback in the engine itself.
void TestE2eFailedLoads::certificateNamesAreReadAsTlsReadsThem_data() {
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("heading");
    const QString authority = QStringLiteral("服务器的证书不是受信任的机构签发的");
    const QString otherHost = QStringLiteral("服务器的证书不属于这个网址");
    QTest::newRow("a wildcard, one label") << "DNS:*.school.localhost"
                                           << "tiku.school.localhost" << authority;
    QTest::newRow("a wildcard in capitals, beside another name")
        << "DNS:other.localhost,DNS:*.SCHOOL.localhost"
        << "tiku.school.localhost" << authority;
    QTest::newRow("a wildcard, two labels") << "DNS:*.school.localhost"
                                            << "a.tiku.school.localhost" << otherHost;
    QTest::newRow("a wildcard, no label") << "DNS:*.school.localhost"
                                          << "school.localhost" << otherHost;
    QTest::newRow("a plain name, another host") << "DNS:www.school.localhost"
                                                << "tiku.school.localhost" << otherHost;
    // Forms engines differ on: the engine's own report is shown.
    QTest::newRow("a partial wildcard") << "DNS:t*.school.localhost"
                                        << "tiku.school.localhost" << authority;
    QTest::newRow("a wildcard over one label") << "DNS:*.localhost"
                                               << "tiku.localhost" << authority;
}

void TestE2eFailedLoads::certificateNamesAreReadAsTlsReadsThem() {
    QFETCH(QString, names);
    QFETCH(QString, host);
    QFETCH(QString, heading);
    SelfSignedServer https(names);
    const QString why = https.start();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QString url = QStringLiteral("https://%1:%2/quillnet/").arg(host).arg(https.port());

    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    QSignalSpy refused(main->page(), &QWebEnginePage::certificateError);
    QVERIFY(ShellFixture::loadAndWait(main, [&] { main->Navigate(url); }));
    // It did reach the server, and its certificate was what was refused.
    QCOMPARE(refused.size(), 1);
    LoadErrorPage* page = main->errorPage();
    QVERIFY2(page, "no error page");
    QTRY_VERIFY(page->isVisible());
    QVERIFY2(labelText(page, "loadErrorHeading") == heading,
             qPrintable(labelText(page, "loadErrorHeading")));
    QVERIFY(labelText(page, "loadErrorAddress").contains(url));
    QCOMPARE(https.requestedPaths().size(), 0);
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eFailedLoads::webPagesCannotReachShellResources() {
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/")));
    const QString start = main->LocationURL();

    // As a subresource: the image never loads.
    ShellFixture::runJavaScript(
        main, QStringLiteral("window.qrcImage = 'loading';"
                             "const img = new Image();"
                             "img.onload = () => window.qrcImage = 'loaded ' + img.naturalWidth;"
                             "img.onerror = () => window.qrcImage = 'refused';"
                             "img.src = 'qrc:/res/mainicon.png';"));
    QCOMPARE(ShellFixture::waitForScriptValue(main, QStringLiteral("window.qrcImage"),
                                              QStringLiteral("refused")),
             QVariant(QStringLiteral("refused")));
    // As a document: the tab stays where it was.
    ShellFixture::runJavaScript(main, QStringLiteral("location.href = 'qrc:/res/mainicon.png'"));
    QTest::qWait(500);
    QCOMPARE(main->LocationURL(), start);
    QCOMPARE(ShellFixture::runJavaScript(main, QStringLiteral("location.protocol")),
             QVariant(QStringLiteral("http:")));
    // The shell's own widgets still read them.
    auto* back = shell.form->findChild<QToolButton*>(QStringLiteral("btn_back"));
    QVERIFY(back);
    QVERIFY(!back->icon().isNull());
}

TIKU_E2E_MAIN(TestE2eFailedLoads)
#include "tst_e2e_failed_loads.moc"
