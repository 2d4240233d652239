// SPDX-License-Identifier: MIT
// With no session bus there is no keyring to reach: the shell's password line and the password
// command say so, not how the bus would have been launched.
#include "config/PresetPassword.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestKeyringUnreachable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theShellsPasswordLineSaysNoKeyringCouldBeReached();
    void thePasswordCommandSaysNoKeyringCouldBeReached_data();
    void thePasswordCommandSaysNoKeyringCouldBeReached();

private:
    QString noBus() const { return QStringLiteral("unix:path=") + m_dir.filePath("no-bus"); }
    QTemporaryDir m_dir;
};

void TestKeyringUnreachable::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Before anything in this process asks for the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", noBus().toLocal8Bit());
}

void TestKeyringUnreachable::theShellsPasswordLineSaysNoKeyringCouldBeReached() {
    QObject context;
    std::optional<QString> why;
    QString password = QStringLiteral("unchanged");
    PresetPassword::read(&context, [&](const QString& p, const QString& w) {
        password = p;
        why = w;
    });
    QTRY_VERIFY_WITH_TIMEOUT(why.has_value(), 30000);
    QCOMPARE(password, QString());
    QVERIFY2(why->startsWith(QLatin1String("no keyring could be reached")), qPrintable(*why));
    QVERIFY2(!why->contains(QLatin1String("dbus-launch")), qPrintable(*why));
}

void TestKeyringUnreachable::thePasswordCommandSaysNoKeyringCouldBeReached_data() {
    QTest::addColumn<bool>("busAddressSet");
    QTest::newRow("the bus's address leads nowhere") << true;
    // Without an address or a display, the bus library would speak of launching a bus.
    QTest::newRow("no bus address, no display") << false;
}

void TestKeyringUnreachable::thePasswordCommandSaysNoKeyringCouldBeReached() {
    QFETCH(bool, busAddressSet);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (busAddressSet)
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), noBus());
    else
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The bus library would find a bus through the runtime folder: this one has none.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(TIKU_PASSWORD_COMMAND), {QStringLiteral("--check")});
    QVERIFY(command.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(command.readAllStandardError());
    QVERIFY(command.exitCode() != 0);
    QVERIFY2(said.contains(QLatin1String("no keyring could be reached")), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("dbus-launch")), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestKeyringUnreachable)
#include "tst_keyring_unreachable.moc"
