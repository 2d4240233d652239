// SPDX-License-Identifier: MIT
// What the shell starts its engine with, whatever the command line and environment it was given.
#include "app/EngineEnvironment.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTest>

namespace {

const QByteArray kUnset("<unset>");

// The locale variables a case sets or expects; every other one is removed before a case.
const QList<QByteArray> kLocaleVariables{
    "LANG",        "LANGUAGE",   "LC_ALL",       "LC_CTYPE",       "LC_COLLATE",
    "LC_MESSAGES", "LC_NUMERIC", "LC_TIME",      "LC_MONETARY",    "LC_PAPER",
    "LC_NAME",     "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

using Variables = QMap<QByteArray, QByteArray>;

QByteArray valueOf(const QByteArray& name) {
    return qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData()) : kUnset;
}

// The character map a program started now, with this environment, works in.
QString childCharmap() {
    QProcess locale;
    locale.start(QStringLiteral("locale"), {QStringLiteral("charmap")});
    if (!locale.waitForFinished(10000))
        return QStringLiteral("<locale did not run>");
    return QString::fromLocal8Bit(locale.readAllStandardOutput()).trimmed();
}

} // namespace

Q_DECLARE_METATYPE(Variables)

class TestEngineEnvironment : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void characterTypeBecomesUtf8_data();
    void characterTypeBecomesUtf8();
    void steeringVariablesAreRemovedAndTheRestKept();
    void everyProgramStartsInAUtf8CharacterType_data();
    void everyProgramStartsInAUtf8CharacterType();

private:
    Variables m_saved;
};

void TestEngineEnvironment::init() {
    m_saved.clear();
    for (const QByteArray& name : kLocaleVariables) {
        m_saved[name] = valueOf(name);
        qunsetenv(name.constData());
    }
}

void TestEngineEnvironment::cleanup() {
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value() == kUnset)
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
}

void TestEngineEnvironment::characterTypeBecomesUtf8_data() {
    QTest::addColumn<Variables>("given");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<Variables>("expected"); // only the variables that matter to the case

    QTest::newRow("no locale set at all")
        << Variables{} << true << Variables{{"LC_CTYPE", "C.UTF-8"}, {"LC_ALL", kUnset}};
    QTest::newRow("LANG=C") << Variables{{"LANG", "C"}} << true
                            << Variables{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}};
    QTest::newRow("LANG=POSIX, messages in UTF-8")
        << Variables{{"LANG", "POSIX"}, {"LC_MESSAGES", "C.UTF-8"}} << true
        << Variables{{"LANG", "POSIX"}, {"LC_MESSAGES", "C.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}};
    QTest::newRow("a UTF-8 locale that is not installed")
        << Variables{{"LANG", "xx_YY.UTF-8"}} << true
        << Variables{{"LANG", "xx_YY.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}};
    QTest::newRow("LC_CTYPE=C under a UTF-8 LANG")
        << Variables{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}} << true
        << Variables{{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}};
    QTest::newRow("LC_ALL=C is spread over the other categories")
        << Variables{{"LC_ALL", "C"}, {"LC_MESSAGES", "C.UTF-8"}} << true
        << Variables{{"LC_ALL", kUnset},        {"LC_CTYPE", "C.UTF-8"}, {"LC_MESSAGES", "C"},
                     {"LC_COLLATE", "C"},       {"LC_NUMERIC", "C"},     {"LC_TIME", "C"},
                     {"LC_MONETARY", "C"},      {"LC_PAPER", "C"},       {"LC_NAME", "C"},
                     {"LC_ADDRESS", "C"},       {"LC_TELEPHONE", "C"},   {"LC_MEASUREMENT", "C"},
                     {"LC_IDENTIFICATION", "C"}};
    QTest::newRow("LANG=C.UTF-8 stays") << Variables{{"LANG", "C.UTF-8"}} << false
                                        << Variables{{"LANG", "C.UTF-8"}, {"LC_CTYPE", kUnset}};
    QTest::newRow("the other spelling, C.utf8, stays")
        << Variables{{"LC_CTYPE", "C.utf8"}} << false << Variables{{"LC_CTYPE", "C.utf8"}};
    QTest::newRow("LC_ALL=C.UTF-8 stays")
        << Variables{{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", "C"}} << false
        << Variables{{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", "C"}, {"LC_MESSAGES", kUnset}};
}

void TestEngineEnvironment::characterTypeBecomesUtf8() {
    QFETCH(Variables, given);
    QFETCH(bool, changed);
    QFETCH(Variables, expected);
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        qputenv(it.key().constData(), it.value());

    QCOMPARE(EngineEnvironment::useUtf8CharacterType(), changed);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(valueOf(it.key()), it.value());
    // What counts: the engine's processes, started with this environment, work in UTF-8.
    QCOMPARE(childCharmap(), QStringLiteral("UTF-8"));
    // Once switched, nothing more changes.
    QVERIFY(!EngineEnvironment::useUtf8CharacterType());
}

void TestEngineEnvironment::steeringVariablesAreRemovedAndTheRestKept() {
    const QList<QByteArray> steering{"QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_REMOTE_DEBUGGING",
                                     "QTWEBENGINEPROCESS_PATH",    "QTWEBENGINE_RESOURCES_PATH",
                                     "QTWEBENGINE_LOCALES_PATH",   "QTWEBENGINE_DICTIONARIES_PATH"};
    const Variables kept{{"QTWEBENGINE_DISABLE_SANDBOX", "1"},
                         {"QT_QPA_PLATFORM", valueOf("QT_QPA_PLATFORM")},
                         {"XDG_CONFIG_HOME", "shell-config"}};
    Variables before;
    for (const QByteArray& name : steering + kept.keys())
        before[name] = valueOf(name);
    for (const QByteArray& name : steering)
        qputenv(name.constData(), "--remote-debugging-port=9339");
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (it.value() != kUnset)
            qputenv(it.key().constData(), it.value());

    EngineEnvironment::removeSteeringVariables();
    for (const QByteArray& name : steering)
        QVERIFY2(!qEnvironmentVariableIsSet(name.constData()), name.constData());
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        QCOMPARE(valueOf(it.key()), it.value());

    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.value() == kUnset)
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
}

void TestEngineEnvironment::everyProgramStartsInAUtf8CharacterType_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the password command")
        << QStringLiteral(TIKU_PASSWORD_COMMAND) << QStringList{QStringLiteral("--help")};
    QTest::newRow("the demo server")
        << QStringLiteral(TIKU_DEMO_SERVER_COMMAND) << QStringList{QStringLiteral("--help")};
    // With no X server to reach it ends (aborts) as its application starts, after the locale
    // is read.
    QTest::newRow("the demo's screenshot helper")
        << QStringLiteral(TIKU_DEMO_SCREENSHOT_COMMAND) << QStringList{QStringLiteral("shot.png")};
}

// Started with no locale at all, each switches to a UTF-8 character type before Qt reads it,
// so Qt has nothing to warn about (Qt 6.8 warns at every start in any other; 6.4 says nothing).
void TestEngineEnvironment::everyProgramStartsInAUtf8CharacterType() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":tiku-no-display"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QVERIFY(!environment.contains(QStringLiteral("LC_CTYPE")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QDir::tempPath());
    child.start(program, arguments);
    QVERIFY2(child.waitForFinished(30000), qPrintable(program + u' ' + child.errorString()));
    const QString said = QString::fromLocal8Bit(child.readAllStandardError());
    // What the program says as it ends shows that it got as far as its application.
    QVERIFY2(!said.isEmpty() || !child.readAllStandardOutput().isEmpty(), qPrintable(program));
    QVERIFY2(!said.contains(QLatin1String("which is not UTF-8")), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestEngineEnvironment)
#include "tst_engine_environment.moc"
