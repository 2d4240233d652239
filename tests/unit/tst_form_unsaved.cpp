// SPDX-License-Identifier: MIT
// Pages with unsaved work: a pop-up tab and the window close only when their pages agree.
#include "FormFixture.h"
#include "printing/Registry.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace {

const QString kHeaderKey = QStringLiteral("SoftWare/Microsoft/Internet Explorer/PageSetup/header");

QString storedHeader() {
    return QSettings(Registry::hivePath(), QSettings::IniFormat)
        .value(kHeaderKey, QStringLiteral("<absent>"))
        .toString();
}

int closeRequests(const FakeBrowser* browser) {
    return int(browser->operations().count(QStringLiteral("RequestClose")));
}

// How a page answers the question whether it may close: by itself, or later (after asking the
// user), yes or no.
struct Answer {
    bool later;
    bool mayClose;
};

void giveAnswer(FakeBrowser* browser, const Answer& answer) {
    if (answer.later)
        browser->answerClose(answer.mayClose);
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class TestFormUnsaved : public QObject {
    Q_OBJECT
private slots:
    void aPopupTabClosesOnlyWhenItsPageAgrees_data();
    void aPopupTabClosesOnlyWhenItsPageAgrees();
    void theWindowClosesOnlyWhenEveryPageAgrees_data();
    void theWindowClosesOnlyWhenEveryPageAgrees();
    void closingAgainWhileAPageIsAskingAsksNoOneElse();
    void aTabThatGoesWhileItsPageIsAskedCountsAsAgreeing();
    void closingWithoutAskingWaitsOnNoPage();
    void closingWithoutAskingShowsNoBox();
};

void TestFormUnsaved::aPopupTabClosesOnlyWhenItsPageAgrees_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("agrees by itself") << Answer{false, true};
    QTest::newRow("refuses by itself") << Answer{false, false};
    QTest::newRow("agrees after asking the user") << Answer{true, true};
    QTest::newRow("user stays on the page") << Answer{true, false};
}

void TestFormUnsaved::aPopupTabClosesOnlyWhenItsPageAgrees() {
    QFETCH(Answer, answer);
    FormFixture f;
    f.form->show();
    f.openPopup();
    f.openPopup();
    const QPointer<FakeBrowser> popup = f.browserOf(1);
    popup->closeAnswer = answer.later ? std::nullopt : std::optional<bool>(answer.mayClose);
    const QPointer<TabSheet> sheet = f.pages()->Pages(1);
    f.clickTab(1);
    f.doubleClickTab(1);
    // Asked once; a page that agreed by itself is gone with its tab.
    QCOMPARE(popup.isNull(), !answer.later && answer.mayClose);
    if (popup)
        QCOMPARE(closeRequests(popup), 1);
    if (answer.later) {
        // Nothing goes while the page's question is open.
        QCOMPARE(f.pageNames(), (QStringList{"jasfirst", "jasfirst1", "jasfirst2"}));
        giveAnswer(popup, answer);
        FormFixture::deliverCloseAnswers();
    }
    if (answer.mayClose) {
        QVERIFY(!sheet);
        QCOMPARE(f.pageNames(), (QStringList{"jasfirst", "jasfirst2"}));
        QCOMPARE(f.activeName(), QStringLiteral("jasfirst2"));
    } else {
        QVERIFY(sheet);
        QCOMPARE(f.pageNames(), (QStringList{"jasfirst", "jasfirst1", "jasfirst2"}));
        QCOMPARE(f.activeName(), QStringLiteral("jasfirst1"));
    }
    QCOMPARE(f.errors, QStringList());
}

void TestFormUnsaved::theWindowClosesOnlyWhenEveryPageAgrees_data() {
    QTest::addColumn<Answer>("answer"); // of the first pop-up; the others agree by themselves
    QTest::newRow("all agree by themselves") << Answer{false, true};
    QTest::newRow("one refuses by itself") << Answer{false, false};
    QTest::newRow("one agrees after asking the user") << Answer{true, true};
    QTest::newRow("user stays on one page") << Answer{true, false};
}

void TestFormUnsaved::theWindowClosesOnlyWhenEveryPageAgrees() {
    QFETCH(Answer, answer);
    FormFixture f;
    f.form->show();
    f.openPopup();
    f.openPopup();
    FakeBrowser* asking = f.browserOf(1);
    asking->closeAnswer = answer.later ? std::nullopt : std::optional<bool>(answer.mayClose);
    // Nothing closes before the first answer has arrived.
    QVERIFY(!f.form->close());
    QVERIFY(f.form->isVisible());
    FormFixture::deliverCloseAnswers();
    const bool closedByThemselves = !f.form->isVisible();
    QCOMPARE(closedByThemselves, !answer.later && answer.mayClose);
    // The pages are asked in tab order; after a refusal nobody else is.
    QCOMPARE(closeRequests(f.browserOf(0)), 1);
    QCOMPARE(closeRequests(asking), 1);
    if (!closedByThemselves) {
        QCOMPARE(storedHeader(), QString());
        QCOMPARE(closeRequests(f.browserOf(2)), 0);
        giveAnswer(asking, answer);
        FormFixture::deliverCloseAnswers();
    }
    QCOMPARE(f.form->isVisible(), !answer.mayClose);
    QCOMPARE(closeRequests(f.browserOf(2)), answer.mayClose ? 1 : 0);
    // The page that keeps the window open comes into view; otherwise the tab in view stays.
    QCOMPARE(f.activeName(),
             answer.mayClose ? QStringLiteral("jasfirst2") : QStringLiteral("jasfirst1"));
    QCOMPARE(storedHeader(), answer.mayClose ? QStringLiteral("&w&b页码，&p/&P") : QString());
    QCOMPARE(f.errors, QStringList());
    if (answer.mayClose)
        return;
    // A later close asks again, and this time the page agrees.
    asking->closeAnswer = true;
    QVERIFY(f.closeWindow());
    QCOMPARE(closeRequests(asking), 2);
    QCOMPARE(storedHeader(), QStringLiteral("&w&b页码，&p/&P"));
}

void TestFormUnsaved::closingAgainWhileAPageIsAskingAsksNoOneElse() {
    FormFixture f;
    f.form->show();
    f.mainBrowser()->closeAnswer = std::nullopt;
    QVERIFY(!f.form->close());
    QVERIFY(!f.form->close());
    QCOMPARE(closeRequests(f.mainBrowser()), 1);
    QVERIFY(f.form->isVisible());
    f.mainBrowser()->answerClose(true);
    QVERIFY(f.form->isVisible()); // the answer is on its way
    FormFixture::deliverCloseAnswers();
    QVERIFY(!f.form->isVisible());
    QCOMPARE(storedHeader(), QStringLiteral("&w&b页码，&p/&P"));
}

void TestFormUnsaved::aTabThatGoesWhileItsPageIsAskedCountsAsAgreeing() {
    FormFixture f;
    f.form->show();
    f.openPopup();
    f.browserOf(1)->closeAnswer = std::nullopt;
    QVERIFY(!f.form->close());
    FormFixture::deliverCloseAnswers();
    QVERIFY(f.browserOf(1)->closeRequestPending());
    delete f.pages()->Pages(1);
    QTRY_VERIFY(!f.form->isVisible());
    QCOMPARE(storedHeader(), QStringLiteral("&w&b页码，&p/&P"));
}

// As the session ends or the process is told to stop.
void TestFormUnsaved::closingWithoutAskingWaitsOnNoPage() {
    FormFixture f;
    f.form->show();
    f.openPopup();
    f.browserOf(1)->closeAnswer = std::nullopt; // would ask the user
    f.form->closeWithoutAsking();
    QVERIFY(!f.form->isVisible());
    // The application's quit then closes every window: this one goes without asking either.
    QVERIFY(f.form->close());
    QCOMPARE(closeRequests(f.browserOf(0)), 0);
    QCOMPARE(closeRequests(f.browserOf(1)), 0);
    QCOMPARE(storedHeader(), QStringLiteral("&w&b页码，&p/&P"));
    QCOMPARE(f.errors, QStringList());
}

void TestFormUnsaved::closingWithoutAskingShowsNoBox() {
    FormFixture f;
    f.form->show();
    // A folder in the store's place: nothing can be written there.
    QVERIFY(QFile::remove(Registry::hivePath()));
    QVERIFY(QDir().mkpath(Registry::hivePath()));
    f.form->closeWithoutAsking();
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.errors, QStringList());
}

QTEST_MAIN(TestFormUnsaved)
#include "tst_form_unsaved.moc"
