// SPDX-License-Identifier: MIT
// The preset login password through a real Secret Service and the companion command.
#include "../unit/FakeBrowser.h"
#include "app/Application.h"
#include "config/PresetPassword.h"
#include "ui/Unit1.h"
#include "ui_Unit1.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode;
    QString errors;
};

Run passwordCommand(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(QStringLiteral(TIKU_PASSWORD_COMMAND), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return {-1, QStringLiteral("timed out")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Whether any file under the home folder holds `secret` in the clear.
bool storedInTheClear(const QByteArray& secret) {
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secret))
            return true;
    }
    return false;
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noEntryMeansAnEmptyPassword();
    void storedPasswordReachesTheLoginField();
    void anEmptyPasswordIsNotStored();
    void clearRemovesTheEntry();

private:
    std::unique_ptr<TForm1> makeForm() {
        return std::make_unique<TForm1>(FormServices{[] { return new FakeBrowser; },
                                                     ServerSettings(settings.filePath("s.conf")),
                                                     PresetPassword::read, nullptr});
    }
    QTemporaryDir settings;
};

void TestKeyring::initTestCase() {
    QSettings(settings.filePath("s.conf"), QSettings::IniFormat)
        .setValue("server/start_host", "qb.test");
    Application::setExceptionReporter([](const QString&, const QString& text, const QString&) {
        QFAIL(qPrintable(QStringLiteral("unexpected error box: ") + text));
    });
}

void TestKeyring::noEntryMeansAnEmptyPassword() {
    QCOMPARE(passwordCommand({"--check"}).exitCode, 1);
    bool delivered = false;
    QString why = QStringLiteral("<none>");
    QObject context;
    PresetPassword::read(&context, [&](const QString& password, const QString& reason) {
        QVERIFY(password.isEmpty());
        why = reason;
        delivered = true;
    });
    QTRY_VERIFY(delivered);
    QVERIFY(!why.isEmpty());
    auto form = makeForm();
    QTest::qWait(500);
    QCOMPARE(form->controls().pwd->text(), QString());
}

void TestKeyring::storedPasswordReachesTheLoginField() {
    const QByteArray secret("Ab&c d%ef=+1");
    const Run stored = passwordCommand({}, secret + "\n");
    QVERIFY2(stored.exitCode == 0, qPrintable(stored.errors));
    QVERIFY(!stored.errors.contains(QString::fromLatin1(secret))); // never echoed back
    QCOMPARE(passwordCommand({"--check"}).exitCode, 0);
    auto form = makeForm();
    QTRY_COMPARE(form->controls().pwd->text(), QString::fromLatin1(secret));
    QCOMPARE(form->controls().pwd->echoMode(), QLineEdit::Password);
    QVERIFY(!storedInTheClear(secret));
}

void TestKeyring::anEmptyPasswordIsNotStored() {
    const Run run = passwordCommand({}, "\n");
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.errors.contains(QStringLiteral("empty")));
    QCOMPARE(passwordCommand({"--check"}).exitCode, 0); // the earlier one is still there
}

void TestKeyring::clearRemovesTheEntry() {
    QCOMPARE(passwordCommand({"--clear"}).exitCode, 0);
    QCOMPARE(passwordCommand({"--check"}).exitCode, 1);
    QCOMPARE(passwordCommand({"--clear"}).exitCode, 0); // nothing to remove is no failure
}

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
