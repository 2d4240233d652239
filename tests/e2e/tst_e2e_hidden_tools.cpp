// SPDX-License-Identifier: MIT
// The hidden scan field and preset login on the real engine: what the servers receive.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

class TestE2eHiddenTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void loginPostsToTheLocalAdminRouteInTheMainTab();
    void enterInTheScanFieldOpensTheScanPage();

private:
    ShellSite site;
};

void TestE2eHiddenTools::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
    // The administration login always goes to port 8081 of this machine (CTest runs this test
    // in a network namespace of its own, where the port is free).
    if (site.server.listen(8081) != 8081)
        QSKIP(qPrintable(QStringLiteral("port 8081, which the login must reach, is in use by "
                                        "another program (%1)")
                             .arg(site.server.errorString())));
}

void TestE2eHiddenTools::loginPostsToTheLocalAdminRouteInTheMainTab() {
    ShellFixture shell(site);
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::waitIdle(main));
    ShellFixture::clickElement(main, QStringLiteral("open-popup"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 2, 20000);
    const Ui::TForm1& ui = shell.form->controls();
    ui.pwd->setText(QStringLiteral("p&ss word%"));
    site.server.clearRequests();

    QVERIFY(ShellFixture::loadAndWait(main, [&] { ui.Button1->click(); }));
    const auto post = shell.waitForRequest(
        [](const RecordedRequest& r) { return r.method == "POST" && r.localPort == 8081; });
    QVERIFY(post);
    QCOMPARE(post->path, QStringLiteral("/upload3/admin/index.php"));
    QCOMPARE(post->query, QStringLiteral("route=common/login"));
    QCOMPARE(post->body, QByteArray("username=admin&password=p%26ss+word%25&Submit=%B5%C7+%C2%BC"));
    QCOMPARE(post->header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The answer shows in the main tab, though the pop-up is the one in view.
    QCOMPARE(shell.pages()->ActivePage()->Name(), QStringLiteral("jasfirst1"));
    QCOMPARE(main->page()->url().port(), 8081);
    QCOMPARE(main->page()->url().path(), QStringLiteral("/upload3/admin/index.php"));
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eHiddenTools::enterInTheScanFieldOpensTheScanPage() {
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    QLineEdit* field = shell.form->controls().testtiaoma;
    field->setText(QStringLiteral("LY20240701"));
    QPointer<WebBrowser> before = shell.mainBrowser();
    // A line feed (Ctrl+J) does nothing.
    QKeyEvent lineFeed(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n"));
    QApplication::sendEvent(field, &lineFeed);
    QCOMPARE(shell.mainBrowser(), before.data());
    QCOMPARE(field->text(), QStringLiteral("LY20240701"));
    site.server.clearRequests();

    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(before.isNull());
    QCOMPARE(field->text(), QString());
    QVERIFY(shell.waitForGet(QStringLiteral("/")));
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    QCOMPARE(shell.mainBrowser()->page()->url().toString(),
             QStringLiteral("http://%1/").arg(site.server.hostAndPort()));
    QCOMPARE(shell.pageNames(), QStringList{"jasfirst"});
}

TIKU_E2E_MAIN(TestE2eHiddenTools)
#include "tst_e2e_hidden_tools.moc"
