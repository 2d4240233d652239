// SPDX-License-Identifier: MIT
// The hidden scan field and the preset login, on fake browsers.
#include "FormFixture.h"
#include "ui_Unit1.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

class TestFormHiddenTools : public QObject {
    Q_OBJECT
private slots:
    void enterOpensTheScanPageInAFreshMainTab_data();
    void enterOpensTheScanPageInAFreshMainTab();
    void otherKeysAreLeftToTheField_data();
    void otherKeysAreLeftToTheField();
    void loginPostsToTheMainTabEvenWithAPopupInView();
    void loginThatOverflowsPostsNothing();
    void presetPasswordFillsTheMaskedField();
};

void TestFormHiddenTools::enterOpensTheScanPageInAFreshMainTab_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("typed");
    QTest::newRow("return, with a code typed") << Qt::Key_Return << "TK2026-0042";
    QTest::newRow("keypad enter") << Qt::Key_Enter << "TK2026-0042";
    QTest::newRow("return in an empty field") << Qt::Key_Return << "";
}

void TestFormHiddenTools::enterOpensTheScanPageInAFreshMainTab() {
    QFETCH(Qt::Key, key);
    QFETCH(QString, typed);
    FormFixture f(QStringLiteral("qb.test"), QStringLiteral("scan.test:9090"));
    f.openPopup();
    QPointer<Browser> oldMain = f.form->mainBrowser();
    QLineEdit* field = f.form->controls().testtiaoma;
    field->setText(typed);
    QTest::keyClick(field, key);
    QVERIFY(oldMain.isNull());
    QCOMPARE(f.pageNames(), (QStringList{"jasfirst1", "jasfirst"}));
    QCOMPARE(f.activeName(), QStringLiteral("jasfirst"));
    // The typed code is not part of the address: the scan site's root, without a slash.
    QCOMPARE(f.mainBrowser()->calls.size(), 1);
    QCOMPARE(f.mainBrowser()->calls[0].url, QStringLiteral("http://scan.test:9090"));
    QCOMPARE(field->text(), QString());
    QVERIFY(f.errors.isEmpty());
}

void TestFormHiddenTools::otherKeysAreLeftToTheField_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fieldAfter");
    // A line feed is typed as Ctrl+J.
    QTest::newRow("line feed") << int(Qt::Key_J) << int(Qt::ControlModifier) << "\n"
                               << "code";
    QTest::newRow("a letter") << int(Qt::Key_A) << 0 << "a"
                              << "codea";
    QTest::newRow("a digit") << int(Qt::Key_7) << 0 << "7"
                             << "code7";
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b"
                            << "code";
}

void TestFormHiddenTools::otherKeysAreLeftToTheField() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, fieldAfter);
    FormFixture f;
    QPointer<Browser> main = f.form->mainBrowser();
    QLineEdit* field = f.form->controls().testtiaoma;
    field->setText(QStringLiteral("code"));
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(field, &press);
    QVERIFY(!main.isNull());
    QCOMPARE(f.mainBrowser()->calls.size(), 1);
    QCOMPARE(f.pageNames(), QStringList{"jasfirst"});
    QCOMPARE(field->text(), fieldAfter);
}

void TestFormHiddenTools::loginPostsToTheMainTabEvenWithAPopupInView() {
    FormFixture f;
    f.openPopup();
    const Ui::TForm1& ui = f.form->controls();
    ui.pwd->setText(QStringLiteral("s3cret&x"));
    QCOMPARE(f.activeName(), QStringLiteral("jasfirst1"));
    ui.Button1->click();
    QVERIFY(f.errors.isEmpty());
    QVERIFY(f.browserOf(1)->calls.isEmpty());
    const FakeBrowser::Call& post = f.mainBrowser()->calls.last();
    QCOMPARE(post.operation, QStringLiteral("Navigate2"));
    QCOMPARE(post.url,
             QStringLiteral("http://127.0.0.1:8081/upload3/admin/index.php?route=common/login"));
    QCOMPARE(post.flags, 0);
    QCOMPARE(post.targetFrameName, QStringLiteral("NULL"));
    QCOMPARE(post.postData, QByteArray("username=admin&password=s3cret%26x&Submit=%B5%C7+%C2%BC"));
    QCOMPARE(post.headers, QStringLiteral("Content-Type: application/x-www-form-urlencoded"));
}

void TestFormHiddenTools::loginThatOverflowsPostsNothing() {
    FormFixture f;
    f.form->controls().usname->setText(QStringLiteral("管理员"));
    f.form->controls().Button1->click();
    QCOMPARE(f.errors, QStringList{"Overflow while converting variant of type (Word) into type "
                                   "(Byte)"});
    QCOMPARE(f.mainBrowser()->operations(), QStringList{"Navigate"});
}

void TestFormHiddenTools::presetPasswordFillsTheMaskedField() {
    QTemporaryDir dir;
    QSettings(dir.filePath("s.conf"), QSettings::IniFormat)
        .setValue("server/start_host", "qb.test");
    Application::setExceptionReporter([](const QString&, const QString&, const QString&) {});
    for (const QString& stored : {QStringLiteral("Ab%9 x"), QString()}) {
        TForm1 form(FormServices{[] { return new FakeBrowser; },
                                 ServerSettings(dir.filePath("s.conf")),
                                 [stored](QObject*, FormServices::PasswordDelivery deliver) {
                                     deliver(stored, stored.isEmpty() ? "no entry" : "");
                                 },
                                 nullptr});
        QCOMPARE(form.controls().pwd->text(), stored);
        QCOMPARE(form.controls().pwd->echoMode(), QLineEdit::Password);
        QCOMPARE(form.controls().usname->text(), QStringLiteral("admin"));
    }
    Application::resetExceptionReporter();
}

QTEST_MAIN(TestFormHiddenTools)
#include "tst_form_hidden_tools.moc"
