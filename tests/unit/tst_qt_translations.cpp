// SPDX-License-Identifier: MIT
#include "app/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Runs as a user of a Chinese desktop would: the locale comes from this process's own
// environment, set in main() before the application reads it, whatever the machine's is.
class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messageBoxButtonsAreChinese();
    void fileDialogIsChinese();
    void aLanguageQtDoesNotSpeakLoadsNothing();

private:
    QStringList m_loaded;
};

void TestQtTranslations::initTestCase() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's Chinese translations are not installed (Debian package qt6-translations-l10n)");
    QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
    m_loaded = loadQtTranslations();
    QVERIFY2(!m_loaded.filter(QStringLiteral("qtbase_zh_CN.qm")).isEmpty(),
             qPrintable(m_loaded.join(QLatin1Char(','))));
}

void TestQtTranslations::messageBoxButtonsAreChinese() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("打印"), QStringLiteral("继续？"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("取消"));
}

void TestQtTranslations::fileDialogIsChinese() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("文件名称(&N)：")), qPrintable(labels.join('|')));
    QVERIFY2(labels.contains(QStringLiteral("文件类型：")), qPrintable(labels.join('|')));
    const QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("取消"));
}

void TestQtTranslations::aLanguageQtDoesNotSpeakLoadsNothing() {
    // Klingon: no catalogue of Qt's is for it, and nothing else is loaded in its place.
    QCOMPARE(loadQtTranslations(QLocale(QStringLiteral("tlh"))), QStringList());
}

int main(int argc, char** argv) {
    qputenv("LC_ALL", "zh_CN.UTF-8");
    qputenv("LANG", "zh_CN.UTF-8");
    qunsetenv("LANGUAGE");
    qunsetenv("LC_MESSAGES");
    QApplication app(argc, argv);
    TestQtTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qt_translations.moc"
