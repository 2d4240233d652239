// SPDX-License-Identifier: MIT
// `javascript:` links with targets, on the real engine against the demo site's framed page: a
// script runs in the frame or window its link names, and in the link's own document when the
// target is `_blank` or a name nothing has; no tab is opened for one. Where it ran is what the
// document's beacon told the server.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"

#include <QUrlQuery>

namespace {

// A click as a person makes it on the element `id` of the frame `frame` of the page (the page
// itself when empty), once the page shows.
void clickIn(WebBrowser* browser, const QString& frame, const QString& id) {
    // The engine drops a click that comes before the page's first frame.
    (void)ShellFixture::waitForFirstPaint(browser);
    const QVariant at = ShellFixture::runJavaScript(
        browser, QStringLiteral("(function () {"
                                "  var frame = '%1' ? document.querySelector('iframe[name=%1]') "
                                "                   : null;"
                                "  var doc = frame ? frame.contentDocument : document;"
                                "  var r = doc.getElementById('%2').getBoundingClientRect();"
                                "  var f = frame ? frame.getBoundingClientRect() : {x: 0, y: 0};"
                                "  return [f.x + r.x + r.width / 2, f.y + r.y + r.height / 2];"
                                "})()")
                     .arg(frame, id));
    const QVariantList xy = at.toList();
    QTest::mouseClick(browser->view()->focusProxy(), Qt::LeftButton, {},
                      QPoint(int(xy.value(0).toDouble()), int(xy.value(1).toDouble())));
}

} // namespace

class TestE2eLinkTargets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scriptRunsWhereItsTargetSays_data();
    void scriptRunsWhereItsTargetSays();

private:
    ShellSite site;
};

void TestE2eLinkTargets::initTestCase() {
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eLinkTargets::scriptRunsWhereItsTargetSays_data() {
    QTest::addColumn<bool>("reportOpen"); // the window "report" opened first
    QTest::addColumn<QString>("from");    // the document the link is in
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("ranIn");
    QTest::newRow("page to its frame") << false << "main"
                                       << "to-f"
                                       << "f";
    QTest::newRow("page to its other frame") << false << "main"
                                             << "to-g"
                                             << "g";
    QTest::newRow("page to _blank") << false << "main"
                                    << "to-blank"
                                    << "main";
    QTest::newRow("page to a name nothing has") << false << "main"
                                                << "to-nosuch"
                                                << "main";
    QTest::newRow("page to _self") << false << "main"
                                   << "to-self"
                                   << "main";
    QTest::newRow("page to _top") << false << "main"
                                  << "to-top"
                                  << "main";
    QTest::newRow("page to a window not opened") << false << "main"
                                                 << "to-report"
                                                 << "main";
    QTest::newRow("page to its named window") << true << "main"
                                              << "to-report"
                                              << "report";
    QTest::newRow("frame to its sibling") << false << "f"
                                          << "to-g"
                                          << "g";
    QTest::newRow("frame to itself by name") << false << "f"
                                             << "to-f"
                                             << "f";
    QTest::newRow("frame to _parent") << false << "f"
                                      << "to-parent"
                                      << "main";
    QTest::newRow("frame to _top") << false << "f"
                                   << "to-top"
                                   << "main";
    QTest::newRow("frame to _blank") << false << "f"
                                     << "to-blank"
                                     << "f";
    QTest::newRow("frame to a name nothing has") << false << "f"
                                                 << "to-nosuch"
                                                 << "f";
    QTest::newRow("frame to the page's named window") << true << "f"
                                                      << "to-report"
                                                      << "report";
    QTest::newRow("window to its opener's frame") << true << "report"
                                                  << "to-g"
                                                  << "g";
    QTest::newRow("window to _blank") << true << "report"
                                      << "to-blank"
                                      << "report";
    QTest::newRow("window to a name nothing has") << true << "report"
                                                  << "to-nosuch"
                                                  << "report";
}

void TestE2eLinkTargets::scriptRunsWhereItsTargetSays() {
    QFETCH(bool, reportOpen);
    QFETCH(QString, from);
    QFETCH(QString, link);
    QFETCH(QString, ranIn);
    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/links.html")));
    WebBrowser* main = shell.mainBrowser();
    QStringList tabs{QStringLiteral("jasfirst")};
    if (reportOpen) {
        QVERIFY(shell.openPopupFromMainTab(QStringLiteral("open-report")));
        QVERIFY(ShellFixture::waitIdle(shell.browserOf(1)));
        tabs = shell.pageNames();
    }
    WebBrowser* clicked = from == QLatin1String("report") ? shell.browserOf(1) : main;
    shell.pages()->setActivePage(shell.pages()->Pages(clicked == main ? 0 : 1));
    QVERIFY(ShellFixture::waitIdle(clicked));
    const QString address = clicked->LocationURL();
    site.server.clearRequests();

    clickIn(clicked,
            from == QLatin1String("main") || from == QLatin1String("report") ? QString() : from,
            link);
    const auto beacon = shell.waitForBeacon(QStringLiteral("link=") + link);
    QVERIFY2(beacon, "the link's script never ran");
    QCOMPARE(beacon->queryItemValue(QStringLiteral("in")), ranIn);
    // Once only, and where it ran nothing was left: no tab, no load.
    QTest::qWait(500); // a tab would be added at once
    int ran = 0;
    for (const RecordedRequest& request : site.server.requests())
        ran += request.path == QLatin1String("/quillnet/beacon") &&
               request.query.startsWith(QStringLiteral("link="));
    QCOMPARE(ran, 1);
    QCOMPARE(shell.pageNames(), tabs);
    QCOMPARE(clicked->LocationURL(), address);
    // The link keeps the target the page gave it.
    const QString document = from == QLatin1String("main") || from == QLatin1String("report")
                                 ? QStringLiteral("document")
                                 : QStringLiteral("document.querySelector('iframe[name=%1]')"
                                                  ".contentDocument")
                                       .arg(from);
    const QVariant target = ShellFixture::runJavaScript(
        clicked,
        QStringLiteral("%1.getElementById('%2').getAttribute('target')").arg(document, link));
    if (link != QLatin1String("to-self"))
        QVERIFY2(!target.toString().isEmpty() && target.toString() != QLatin1String("_self"),
                 qPrintable(target.toString()));
    QVERIFY(shell.errors.isEmpty());
}

TIKU_E2E_MAIN(TestE2eLinkTargets)
#include "tst_e2e_link_targets.moc"
