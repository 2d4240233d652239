// SPDX-License-Identifier: MIT
#include "app/Application.h"
#include "app/ShellError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <stdexcept>

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void errorBoxText_data();
    void errorBoxText();
    void guardReportsWhatLeavesAHandler_data();
    void guardReportsWhatLeavesAHandler();
    void guardPassesACompletedHandler();
    void guardedForwardsArguments();
    void detailsGoToTheBoxsDetails();
    void cleanup() { Application::resetExceptionReporter(); }
};

void TestApplication::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // A full stop follows only when the last character lies above '.' (0x2E) in code order.
    QTest::newRow("letter") << "Access denied"
                            << "Access denied.";
    QTest::newRow("ends with full stop") << "Done."
                                         << "Done.";
    QTest::newRow("quote below full stop") << "Failed to set data for 'header'"
                                           << "Failed to set data for 'header'";
    QTest::newRow("exclamation below") << "Stop!"
                                       << "Stop!";
    QTest::newRow("hyphen just below") << "a-"
                                       << "a-";
    QTest::newRow("slash just above") << "a/"
                                      << "a/.";
    QTest::newRow("digit") << "error 404"
                           << "error 404.";
    QTest::newRow("closing parenthesis") << "(Byte)"
                                         << "(Byte)";
    QTest::newRow("chinese") << QStringLiteral("无法连接") << QStringLiteral("无法连接.");
    QTest::newRow("empty") << ""
                           << "";
}

void TestApplication::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(Application::errorBoxText(message), text);
}

void TestApplication::guardReportsWhatLeavesAHandler_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("shell error") << 0 << QStringLiteral("无法打开页面.");
    QTest::newRow("standard exception") << 1 << "bad thing.";
    QTest::newRow("anything else") << 2 << "An unknown error occurred.";
}

void TestApplication::guardReportsWhatLeavesAHandler() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QStringList captions, texts;
    Application::setExceptionReporter(
        [&](const QString& caption, const QString& t, const QString&) {
            captions << caption;
            texts << t;
        });
    bool ranAfterThrow = false;
    const bool completed = Application::guard([&] {
        if (kind == 0)
            throw ShellError(QStringLiteral("无法打开页面"));
        if (kind == 1)
            throw std::runtime_error("bad thing");
        throw 42;
        ranAfterThrow = true;
    });
    QVERIFY(!completed);
    QVERIFY(!ranAfterThrow);
    QCOMPARE(texts, QStringList{text});
    // The caption is the program file's base name: this test's executable.
    QCOMPARE(captions, QStringList{"tst_application"});
}

void TestApplication::guardPassesACompletedHandler() {
    int reports = 0;
    Application::setExceptionReporter(
        [&](const QString&, const QString&, const QString&) { ++reports; });
    int runs = 0;
    QVERIFY(Application::guard([&] { ++runs; }));
    QCOMPARE(runs, 1);
    QCOMPARE(reports, 0);
}

void TestApplication::guardedForwardsArguments() {
    QStringList texts;
    Application::setExceptionReporter(
        [&](const QString&, const QString& t, const QString&) { texts << t; });
    int sum = 0;
    auto handler = Application::guarded([&](int a, int b) {
        sum = a + b;
        if (sum > 10)
            throw ShellError(QStringLiteral("too big"));
    });
    handler(2, 3);
    QCOMPARE(sum, 5);
    handler(7, 8); // the exception stops here, not in the caller
    QCOMPARE(texts, QStringList{"too big."});
}

void TestApplication::detailsGoToTheBoxsDetails() {
    QString text, details;
    // The real box, read and dismissed as soon as it shows.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        details = box->detailedText();
        box->accept();
    });
    Application::guard([] {
        throw ShellError(QStringLiteral("Failed to set data for 'header'"),
                         QStringLiteral("/home/u/.config/HKEY_CURRENT_USER.ini: Is a directory"));
    });
    QCOMPARE(text, QStringLiteral("Failed to set data for 'header'"));
    QCOMPARE(details, QStringLiteral("/home/u/.config/HKEY_CURRENT_USER.ini: Is a directory"));

    QString reportedDetails = QStringLiteral("<none>");
    Application::setExceptionReporter(
        [&](const QString&, const QString&, const QString& d) { reportedDetails = d; });
    Application::guard([] { throw ShellError(QStringLiteral("plain")); });
    QCOMPARE(reportedDetails, QString());
}

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
