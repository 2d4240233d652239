// SPDX-License-Identifier: MIT
// The shell on the real engine against the demo site: start page, pop-up tabs, closing them,
// a POST through Navigate2, one profile shared by every tab, and formulas laid out.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"

#include <QPointer>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

class TestE2eBrowsing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { site.server.clearRequests(); }

    void startPageOpensInTheMainTab();
    void newWindowsBecomePopupTabs_data();
    void newWindowsBecomePopupTabs();
    void popupOfAPopupBecomesAnotherTab();
    void doubleClickClosesThePopupAndItsBrowser();
    void navigate2PostsExactlyTheBytesGiven();
    void refusalsRaiseErrors();
    void loginInTheMainTabHoldsInPopups();
    void mathMlFractionIsLaidOut();

private:
    ShellSite site;
};

void TestE2eBrowsing::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eBrowsing::startPageOpensInTheMainTab() {
    ShellFixture shell(site);
    const auto request = shell.waitForGet(QStringLiteral("/quillnet/"));
    QVERIFY(request);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    QCOMPARE(shell.pageNames(), QStringList{"jasfirst"});
    QCOMPARE(shell.pages()->ActivePage()->Caption(), QStringLiteral("主界面"));
    QCOMPARE(shell.mainBrowser()->page()->url().toString(),
             QStringLiteral("http://%1/quillnet/").arg(site.server.hostAndPort()));
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eBrowsing::newWindowsBecomePopupTabs_data() {
    QTest::addColumn<QString>("elementId");
    QTest::addColumn<QString>("servedPath");
    QTest::newRow("window.open") << "open-popup"
                                 << "/quillnet/popup.html";
    QTest::newRow("target=_blank link") << "blank-link"
                                        << "";
    QTest::newRow("target=_blank form") << "search-submit"
                                        << "/quillnet/search.html";
}

void TestE2eBrowsing::newWindowsBecomePopupTabs() {
    QFETCH(QString, elementId);
    QFETCH(QString, servedPath);
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    const QString href =
        ShellFixture::runJavaScript(
            shell.mainBrowser(),
            QStringLiteral("document.getElementById('%1').href || ''").arg(elementId))
            .toString();
    const QString expectedPath = servedPath.isEmpty() ? QUrl(href).path() : servedPath;
    QVERIFY2(!expectedPath.isEmpty(), "the start page lacks the element");
    site.server.clearRequests();

    ShellFixture::clickElement(shell.mainBrowser(), elementId);
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 2, 20000);
    QCOMPARE(shell.pageNames(), (QStringList{"jasfirst", "jasfirst1"}));
    QCOMPARE(shell.pages()->ActivePage()->Name(), QStringLiteral("jasfirst1"));
    QVERIFY(shell.waitForGet(expectedPath));
    WebBrowser* popup = shell.browserOf(1);
    QVERIFY(ShellFixture::waitIdle(popup));
    QCOMPARE(popup->page()->url().path(), expectedPath);
    QCOMPARE(popup->page()->profile(), site.profile());
    QVERIFY(shell.errors.isEmpty());
}

void TestE2eBrowsing::popupOfAPopupBecomesAnotherTab() {
    ShellFixture shell(site);
    QVERIFY(shell.openPopupFromMainTab(QStringLiteral("open-popup")));
    QVERIFY(ShellFixture::waitIdle(shell.browserOf(1)));
    site.server.clearRequests();
    ShellFixture::clickElement(shell.browserOf(1), QStringLiteral("open-nested"));
    QTRY_COMPARE_WITH_TIMEOUT(shell.pages()->PageCount(), 3, 20000);
    QCOMPARE(shell.pageNames(), (QStringList{"jasfirst", "jasfirst1", "jasfirst2"}));
    QCOMPARE(shell.pages()->ActivePage()->Name(), QStringLiteral("jasfirst2"));
    QVERIFY(ShellFixture::waitIdle(shell.browserOf(2)));
    // The nested pop-up's page really came from the site.server.
    const QString path = shell.browserOf(2)->page()->url().path();
    QVERIFY(shell.waitForGet(path));
}

void TestE2eBrowsing::doubleClickClosesThePopupAndItsBrowser() {
    ShellFixture shell(site);
    QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
    QVERIFY(shell.openPopupFromMainTab(QStringLiteral("open-popup")));
    QPointer<WebBrowser> popup = shell.browserOf(1);
    QPointer<QWebEnginePage> popupPage = popup->page();
    QVERIFY(ShellFixture::waitIdle(popup));

    shell.doubleClickTab(1);
    // The tab goes once its page agreed to close.
    QTRY_COMPARE_WITH_TIMEOUT(shell.pageNames(), QStringList{"jasfirst"}, 20000);
    QCOMPARE(shell.pages()->ActivePage()->Name(), QStringLiteral("jasfirst"));
    QVERIFY(popup.isNull());
    QVERIFY(popupPage.isNull());
    // The main tab survives a double-click of its own.
    shell.doubleClickTab(0);
    QCOMPARE(shell.pageNames(), QStringList{"jasfirst"});
}

void TestE2eBrowsing::navigate2PostsExactlyTheBytesGiven() {
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    site.server.clearRequests();
    // Raw bytes, including ones above 127 and form separators, go out untouched. (No control
    // bytes: echoed back, they would make the answer sniff as a binary download.)
    const QByteArray body("username=admin&password=%25&Submit=%B5%C7+%C2%BC&x=\xe9\xb5");
    QVERIFY(ShellFixture::loadAndWait(shell.mainBrowser(), [&] {
        shell.mainBrowser()->Navigate2(
            QStringLiteral("http://%1/quillnet/echo").arg(site.server.hostAndPort()), 0,
            QStringLiteral("NULL"), body,
            QStringLiteral("Content-Type: application/x-www-form-urlencoded"));
    }));
    const auto post = shell.waitForRequest(
        [](const RecordedRequest& r) { return r.method == "POST" && r.path == "/quillnet/echo"; });
    QVERIFY(post);
    QCOMPARE(post->body, body);
    QCOMPARE(post->header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(post->header("Content-Length"), QByteArray::number(body.size()));
    // The answer loads in this browser's own page.
    QCOMPARE(shell.mainBrowser()->page()->url().path(), QStringLiteral("/quillnet/echo"));
    QCOMPARE(shell.pageNames(), QStringList{"jasfirst"});
}

void TestE2eBrowsing::refusalsRaiseErrors() {
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    WebBrowser* browser = shell.mainBrowser();
    const auto failure = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const ShellError& e) {
            return e.message();
        }
        return QString();
    };
    QVERIFY(failure([&] { browser->GoBack(); }).contains(QStringLiteral("back")));
    QVERIFY(failure([&] { browser->GoForward(); }).contains(QStringLiteral("forward")));
    QVERIFY(failure([&] {
                browser->Navigate(QStringLiteral("not a url"));
            }).contains(QStringLiteral("not a url")));
    QVERIFY(failure([&] { browser->QueryStatusWB(42); }).contains(QStringLiteral("42")));
}

void TestE2eBrowsing::loginInTheMainTabHoldsInPopups() {
    ShellFixture shell(site);
    QVERIFY(ShellFixture::waitIdle(shell.mainBrowser()));
    WebBrowser* main = shell.mainBrowser();
    QVERIFY(ShellFixture::loadAndWait(main, [&] {
        main->Navigate2(QStringLiteral("http://%1/quillnet/login").arg(site.server.hostAndPort()),
                        0, QString(), QByteArray("username=wanglaoshi&password=x"),
                        QStringLiteral("Content-Type: application/x-www-form-urlencoded"));
    }));
    QVERIFY(shell.waitForRequest([](const RecordedRequest& r) {
        return r.method == "POST" && r.path == "/quillnet/login";
    }));
    QVERIFY(ShellFixture::loadAndWait(main, [&] {
        main->Navigate(QStringLiteral("http://%1/quillnet/").arg(site.server.hostAndPort()));
    }));
    site.server.clearRequests();
    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("open-popup"));
    const auto popupRequest = shell.waitForGet(QStringLiteral("/quillnet/popup.html"));
    QVERIFY(popupRequest);
    const QByteArray cookies = popupRequest->header("Cookie");
    QVERIFY2(cookies.contains("tiku_user=") && cookies.contains("tiku_session="),
             cookies.constData());
}

// An engine that lays out MathML (Chromium 109 on) stands a paper's fraction over more than one
// line; an older one runs numerator and denominator together into a line of flat text.
void TestE2eBrowsing::mathMlFractionIsLaidOut() {
    const QByteArray chromium = qWebEngineChromiumVersion();
    if (chromium.split('.').value(0).toInt() < 109)
        QSKIP(qPrintable(QStringLiteral("this Qt WebEngine's Chromium %1 lays out no MathML "
                                        "(Chromium does from 109 on, Qt WebEngine from 6.6)")
                             .arg(QString::fromLatin1(chromium))));
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/paper.html?id=1")));
    const QVariantMap heights =
        ShellFixture::runJavaScript(
            shell.mainBrowser(),
            QStringLiteral("(() => { const formula = document.getElementById('formula-105');"
                           " const fraction = formula && formula.querySelector('mfrac');"
                           " const letter = formula && formula.querySelector('mi');"
                           " return fraction && letter ? {"
                           " fraction: fraction.getBoundingClientRect().height,"
                           " line: letter.getBoundingClientRect().height } : {}; })()"))
            .toMap();
    QVERIFY2(heights.contains(QStringLiteral("fraction")), "the paper shows no formula");
    const double fraction = heights.value(QStringLiteral("fraction")).toDouble();
    const double line = heights.value(QStringLiteral("line")).toDouble();
    QVERIFY2(line > 0, "the formula's letters take no room");
    QVERIFY2(
        fraction > 1.5 * line,
        qPrintable(
            QStringLiteral("the fraction is %1 px high, a line %2 px").arg(fraction).arg(line)));
    QVERIFY(shell.errors.isEmpty());
}

TIKU_E2E_MAIN(TestE2eBrowsing)
#include "tst_e2e_browsing.moc"
