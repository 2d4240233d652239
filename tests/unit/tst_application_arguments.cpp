// SPDX-License-Identifier: MIT
// The command line the application object gets, whatever the shell was started with.
#include "app/ApplicationArguments.h"

#include <QTest>

class TestApplicationArguments : public QObject {
    Q_OBJECT
private slots:
    void programNameThenEngineFlags_data();
    void programNameThenEngineFlags();
};

void TestApplicationArguments::programNameThenEngineFlags_data() {
    QTest::addColumn<QByteArrayList>("given");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("passed");
    const QString shell = QStringLiteral("tiku-shell");
    const QString marker = QStringLiteral("--webEngineArgs");
    const QString quiet = QStringLiteral("--log-level=3");
    QTest::newRow("the name alone") << QByteArrayList{"./tiku-shell"} << QStringList{quiet}
                                    << QStringList{QStringLiteral("./tiku-shell"), marker, quiet};
    QTest::newRow("engine switches after the name")
        << QByteArrayList{"/usr/bin/tiku-shell", "--webEngineArgs", "--remote-debugging-port=9339"}
        << QStringList{quiet} << QStringList{QStringLiteral("/usr/bin/tiku-shell"), marker, quiet};
    QTest::newRow("Qt's own switches")
        << QByteArrayList{"tiku-shell", "-platform", "vnc", "-qmljsdebugger=port:3768"}
        << QStringList{quiet} << QStringList{shell, marker, quiet};
    QTest::newRow("no arguments at all")
        << QByteArrayList{} << QStringList{quiet} << QStringList{shell, marker, quiet};
    QTest::newRow("no flags of ours")
        << QByteArrayList{"tiku-shell"} << QStringList() << QStringList{shell};
    QTest::newRow("no flags of ours, engine switches given")
        << QByteArrayList{"tiku-shell", "--webEngineArgs", "--remote-debugging-port=9339"}
        << QStringList() << QStringList{shell};
}

void TestApplicationArguments::programNameThenEngineFlags() {
    QFETCH(QByteArrayList, given);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, passed);
    // main's argv: the texts, then a null pointer; argv[0] is null when there are none.
    std::vector<char*> argv;
    for (QByteArray& argument : given)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    ApplicationArguments arguments(argv.front(), flags);
    QStringList seen;
    for (int i = 0; i < arguments.argc(); ++i)
        seen << QString::fromLocal8Bit(arguments.argv()[i]);
    QCOMPARE(seen, passed);
    QCOMPARE(arguments.argv()[arguments.argc()], nullptr);
}

QTEST_GUILESS_MAIN(TestApplicationArguments)
#include "tst_application_arguments.moc"
