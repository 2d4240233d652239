// SPDX-License-Identifier: MIT
// The main window as built: layout, texts, hidden tools, start-up order and its failures.
#include "FormFixture.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/StatusBar.h"
#include "ui_Unit1.h"

#include <QLineEdit>
#include <QPushButton>

class TestFormWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void captionAndHiddenTools();
    void statusPanelsAtCreation();
    void lastPanelStretchesAfterMaximising();
    void noticeInTheStatusLineOutlastsTheStartPagesLoad_data();
    void noticeInTheStatusLineOutlastsTheStartPagesLoad();
    void startPageOpensInTheMainTab();
    void invalidStartHostSkipsTheRestOfCreation_data();
    void invalidStartHostSkipsTheRestOfCreation();
};

void TestFormWindow::controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("back") << "btn_back" << QRect(8, 5, 57, 30) << QStringLiteral("后退");
    QTest::newRow("forward") << "btn_prov" << QRect(89, 5, 49, 30) << QStringLiteral("前进");
    QTest::newRow("preview") << "SpeedButton1" << QRect(144, 5, 81, 30)
                             << QStringLiteral("打印预览");
    QTest::newRow("user name") << "usname" << QRect(248, 8, 121, 21) << "admin";
    QTest::newRow("password") << "pwd" << QRect(384, 8, 121, 21) << "";
    QTest::newRow("login") << "Button1" << QRect(520, 10, 75, 25) << "Button1";
    QTest::newRow("scan field") << "testtiaoma" << QRect(632, 14, 121, 21) << "";
}

void TestFormWindow::controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    FormFixture f;
    auto* control = f.form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), QStringLiteral("Panel2"));
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->property("text").toString(), text);
}

void TestFormWindow::captionAndHiddenTools() {
    FormFixture f;
    const Ui::TForm1& ui = f.form->controls();
    QCOMPARE(f.form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("澜屿题库---启衡题库网络集成系统"));
    QVERIFY(!f.form->windowIcon().isNull());
    QCOMPARE(f.form->font().pointSize(), 8);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    for (QWidget* button : {static_cast<QWidget*>(ui.btn_back), static_cast<QWidget*>(ui.btn_prov),
                            static_cast<QWidget*>(ui.SpeedButton1)}) {
        QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    }
    // Disabled glyph buttons show the strip's second (grey) image.
    QVERIFY(!ui.btn_back->icon().pixmap(QSize(12, 10), QIcon::Disabled).isNull());
    QCOMPARE(ui.btn_back->iconSize(), QSize(12, 10));
    QCOMPARE(ui.btn_prov->iconSize(), QSize(13, 10));
    for (QWidget* hidden :
         {static_cast<QWidget*>(ui.usname), static_cast<QWidget*>(ui.pwd),
          static_cast<QWidget*>(ui.Button1), static_cast<QWidget*>(ui.testtiaoma)}) {
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    }
    QCOMPARE(ui.Panel2->height(), 41);
    QCOMPARE(ui.StatusBar1->height(), 20);
}

void TestFormWindow::statusPanelsAtCreation() {
    FormFixture f;
    StatusBar* bar = f.form->controls().StatusBar1;
    const QString welcome = QStringLiteral("欢迎使用启衡题库网络集成系统");
    QCOMPARE(bar->panelCount(), 4);
    const QStringList texts{welcome, QStringLiteral("当前位置：澜屿题库"), welcome, welcome};
    const QList<Qt::Alignment> alignments{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter,
                                          Qt::AlignHCenter};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(bar->panelText(i), texts[i]);
        QCOMPARE(bar->panelAlignment(i) & Qt::AlignHorizontal_Mask, alignments[i]);
    }
    QCOMPARE(bar->panelWidth(1), 120);
    QCOMPARE(bar->panelWidth(2), 260);
    QCOMPARE(bar->panelWidth(3), 100);
    // Panel 0 is sized once, from the window's outer width at its designed size: the 948-pixel
    // client area and the frame the platform gives it, 2 pixels a side on the headless one.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("the frame's width is the headless platform's: run with QT_QPA_PLATFORM=offscreen");
    QCOMPARE(bar->panelWidth(0), 472); // 948 + 2 + 2 - 480
}

void TestFormWindow::lastPanelStretchesAfterMaximising() {
    FormFixture f;
    StatusBar* bar = f.form->controls().StatusBar1;
    const int panel0 = bar->panelWidth(0);
    f.form->resize(1400, 800);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QTRY_COMPARE(bar->width(), f.form->width() - 2);
    QCOMPARE(bar->panelWidth(0), panel0); // never resized again
    const QRect last = bar->panelRect(3);
    QCOMPARE(last.left(), panel0 + 120 + 260);
    QCOMPARE(last.right(), bar->width() - 1);
    QVERIFY(last.width() > 100);
}

void TestFormWindow::noticeInTheStatusLineOutlastsTheStartPagesLoad_data() {
    QTest::addColumn<bool>("mainTabLoading");
    QTest::newRow("given while the start page loads") << true;
    QTest::newRow("given once it has loaded") << false;
}

// The notice is what the status line says once the load is done, not "完毕"; the next load's
// texts then take the line as usual, and the other panels keep theirs.
void TestFormWindow::noticeInTheStatusLineOutlastsTheStartPagesLoad() {
    QFETCH(bool, mainTabLoading);
    const QString notice = QStringLiteral("请安装软件包 fcitx5-frontend-qt6");
    FormFixture f;
    StatusBar* bar = f.form->controls().StatusBar1;
    const QStringList others{bar->panelText(1), bar->panelText(2), bar->panelText(3)};
    FakeBrowser* main = f.mainBrowser();
    main->busy = mainTabLoading;
    main->downloadBegin();
    f.form->sayInStatusLine(notice);
    QCOMPARE(bar->panelText(0), notice);
    main->busy = false;
    main->downloadComplete();
    QCOMPARE(bar->panelText(0), mainTabLoading ? notice : QStringLiteral("  完毕"));
    main->downloadComplete();
    QCOMPARE(bar->panelText(0), QStringLiteral("  完毕"));
    QCOMPARE((QStringList{bar->panelText(1), bar->panelText(2), bar->panelText(3)}), others);
}

void TestFormWindow::startPageOpensInTheMainTab() {
    FormFixture f(QStringLiteral("qb.test:8080"));
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.pageNames(), QStringList{"jasfirst"});
    QCOMPARE(f.activeName(), QStringLiteral("jasfirst"));
    QCOMPARE(f.pages()->ActivePage()->Caption(), QStringLiteral("主界面"));
    QCOMPARE(f.form->mainSheet(), f.pages()->Pages(0));
    QCOMPARE(f.mainBrowser()->operations(), QStringList{"Navigate"});
    QCOMPARE(f.mainBrowser()->calls[0].url, QStringLiteral("http://qb.test:8080/quillnet/"));
    QCOMPARE(f.mainBrowser()->parentWidget(), f.pages()->Pages(0));
}

void TestFormWindow::invalidStartHostSkipsTheRestOfCreation_data() {
    QTest::addColumn<QString>("host");
    QTest::newRow("path injected") << "evil.test/phish?";
    QTest::newRow("credentials") << "user@qb.test";
    QTest::newRow("scheme") << "http://qb.test";
    QTest::newRow("space") << "qb test";
    QTest::newRow("port out of range") << "qb.test:70000";
}

void TestFormWindow::invalidStartHostSkipsTheRestOfCreation() {
    QFETCH(QString, host);
    FormFixture f(host);
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains(QStringLiteral("start_host")), qPrintable(f.errors[0]));
    QVERIFY2(f.errors[0].contains(host), qPrintable(f.errors[0]));
    // No main tab, no browser, panel 0 as designed; the window is still there to be shown.
    QCOMPARE(f.pages()->PageCount(), 0);
    QVERIFY(FakeBrowser::live().isEmpty());
    QCOMPARE(f.form->controls().StatusBar1->panelWidth(0), 300);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
}

QTEST_MAIN(TestFormWindow)
#include "tst_form_window.moc"
