// SPDX-License-Identifier: MIT
// As root the engine's sandbox cannot run: the shell says so, in Chinese in its box, and names
// the switch that lets it run without the sandbox.
#include "app/SandboxCheck.h"
#include "tests/common/ModalAnswers.h"

#include <QMessageBox>
#include <QTest>
#include <unistd.h>

class TestSandboxCheck : public QObject {
    Q_OBJECT
private slots:
    void rootIsToldInChineseHowToStart_data();
    void rootIsToldInChineseHowToStart();
};

void TestSandboxCheck::rootIsToldInChineseHowToStart_data() {
    QTest::addColumn<bool>("switchedOff");
    QTest::newRow("the sandbox on") << false;
    QTest::newRow("QTWEBENGINE_DISABLE_SANDBOX set") << true;
}

void TestSandboxCheck::rootIsToldInChineseHowToStart() {
    QFETCH(bool, switchedOff);
    if (::geteuid() != 0)
        QSKIP("the refusal is for root only, and this test does not run as root");
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (switchedOff)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    else
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    QStringList boxTexts;
    ModalAnswers answers([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box)
            return false;
        boxTexts << box->text();
        box->accept();
        return true;
    });
    const bool canRun = sandboxCanRun();
    if (saved.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);

    QCOMPARE(canRun, switchedOff);
    if (switchedOff) {
        QVERIFY(boxTexts.isEmpty());
        return;
    }
    QCOMPARE(boxTexts.size(), 1);
    QVERIFY2(boxTexts.first().contains(QStringLiteral("不能以 root 身份运行")),
             qPrintable(boxTexts.first()));
    QVERIFY2(boxTexts.first().contains(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=1 tiku-shell")),
             qPrintable(boxTexts.first()));
}

QTEST_MAIN(TestSandboxCheck)
#include "tst_sandbox_check.moc"
