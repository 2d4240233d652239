// SPDX-License-Identifier: MIT
// The main window where a desktop's scale reaches it as a logical dpi of 192 rather than as a
// device-pixel ratio (Qt's high-dpi scaling switched off): its text in points doubles, and so does
// every size of its design.
#include "FormFixture.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/StatusBar.h"
#include "ui_Unit1.h"

#include <QFontInfo>

class TestFormDesignScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlsAtTwiceTheirDesign_data();
    void controlsAtTwiceTheirDesign();
    void barsPanelsAndTextAtTwiceTheirDesign();
};

void TestFormDesignScale::initTestCase() {
    FormFixture f;
    QCOMPARE(f.form->logicalDpiY(), 192);
    QCOMPARE(f.form->devicePixelRatioF(), 1.0);
}

void TestFormDesignScale::controlsAtTwiceTheirDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("back") << "btn_back" << QRect(16, 10, 114, 60);
    QTest::newRow("forward") << "btn_prov" << QRect(178, 10, 98, 60);
    QTest::newRow("preview") << "SpeedButton1" << QRect(288, 10, 162, 60);
    QTest::newRow("scan field") << "testtiaoma" << QRect(1264, 28, 242, 42);
}

void TestFormDesignScale::controlsAtTwiceTheirDesign() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    FormFixture f;
    auto* control = f.form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
}

void TestFormDesignScale::barsPanelsAndTextAtTwiceTheirDesign() {
    FormFixture f;
    const Ui::TForm1& ui = f.form->controls();
    QCOMPARE(f.form->font().pointSize(), 8);
    // 8 points at 192 dpi: 21⅓ pixels, where 96 dpi gives 10⅔.
    QVERIFY2(std::abs(QFontInfo(f.form->font()).pixelSize() - 21) <= 1,
             qPrintable(QString::number(QFontInfo(f.form->font()).pixelSize())));
    QCOMPARE(f.form->size(), QSize(1896, 1042));
    QCOMPARE(ui.btn_back->iconSize(), QSize(24, 20));
    QCOMPARE(ui.btn_prov->iconSize(), QSize(26, 20));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QCOMPARE(ui.Panel2->height(), 82);
    QCOMPARE(ui.StatusBar1->height(), 40);
    StatusBar* bar = ui.StatusBar1;
    QCOMPARE(bar->panelWidth(1), 240);
    QCOMPARE(bar->panelWidth(2), 520);
    QCOMPARE(bar->panelWidth(3), 200);
    // Panel 0 takes the rest of the window's outer width at its designed size, as at 96 dpi.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QCOMPARE(bar->panelWidth(0), 1896 + 2 + 2 - 960);
}

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "192");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestFormDesignScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form_design_scale.moc"
