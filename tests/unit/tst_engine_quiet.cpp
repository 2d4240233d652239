// SPDX-License-Identifier: MIT
#include "app/EngineQuiet.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTest>
#include <memory>

namespace {

QStringList shownMessages;
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    shownMessages << message;
}

} // namespace

class TestEngineQuiet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messagesShown_data();
    void messagesShown();
    void openGlLeftUnloadedIsNoNews_data();
    void openGlLeftUnloadedIsNoNews();
    void engineFlagsUnlessLoggingRulesAreSet();

private:
    QtMessageHandler m_testHandler = nullptr;
};

void TestEngineQuiet::initTestCase() {
    if (qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QSKIP("QT_LOGGING_RULES is set here and takes precedence over the shell's rules");
}

void TestEngineQuiet::messagesShown_data() {
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<bool>("warning"); // else informational
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::newRow("engine settings dump")
        << QByteArray("qt.webenginecontext") << false << "GL Type: desktop" << false;
    QTest::newRow("engine note") << QByteArray("default") << false << "Sandboxing disabled by user."
                                 << false;
    QTest::newRow("page console warning")
        << QByteArray("js") << true << "Uncaught ReferenceError: x is not defined" << false;
    // The runtime folder holds the shell's socket and lock: what is wrong with it is shown.
    QTest::newRow("runtime folder unset")
        << QByteArray("default") << true
        << "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'" << true;
    QTest::newRow("runtime folder permissions")
        << QByteArray("default") << true
        << "QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of "
           "0700"
        << true;
    QTest::newRow("runtime folder of another user")
        << QByteArray("default") << true
        << "QStandardPaths: runtime directory '/tmp/runtime-root' is not owned by UID 0, but a "
           "directory permissions 0700 owned by UID 1001 GID 1001"
        << true;
    QTest::newRow("other paths warning")
        << QByteArray("default") << true << "QStandardPaths: no home folder" << true;
    QTest::newRow("plain warning")
        << QByteArray("default") << true << "Refused the certificate of https://host/" << true;
    QTest::newRow("engine warning")
        << QByteArray("qt.webenginecontext") << true << "no suitable graphics backend" << true;
}

void TestEngineQuiet::messagesShown() {
    QFETCH(QByteArray, category);
    QFETCH(bool, warning);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    // The shell's filter passes on to the handler that was there before it: here, a capture.
    m_testHandler = qInstallMessageHandler(captureMessage);
    EngineQuiet::quietQtMessages();
    std::unique_ptr<QLoggingCategory> own;
    const QLoggingCategory* logged = QLoggingCategory::defaultCategory();
    if (category != "default") {
        own = std::make_unique<QLoggingCategory>(category.constData());
        logged = own.get();
    }
    shownMessages.clear();
    if (warning)
        qCWarning(*logged, "%s", qPrintable(text));
    else
        qCInfo(*logged, "%s", qPrintable(text));
    qInstallMessageHandler(m_testHandler);
    QCOMPARE(shownMessages, shown ? QStringList{text} : QStringList());
}

void TestEngineQuiet::openGlLeftUnloadedIsNoNews_data() {
    QTest::addColumn<QByteArray>("integration"); // QT_XCB_GL_INTEGRATION; empty: unset
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    const QString platform = QStringLiteral(
        "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled");
    const QString engine = QStringLiteral("No suitable graphics backend found");
    QTest::newRow("platform, left unloaded") << QByteArray("none") << platform << false;
    QTest::newRow("engine, left unloaded") << QByteArray("none") << engine << false;
    // As the engine writes it, with a line break of its own.
    QTest::newRow("engine, line break") << QByteArray("none") << engine + '\n' << false;
    QTest::newRow("platform, unset") << QByteArray() << platform << true;
    QTest::newRow("engine, another integration") << QByteArray("xcb_egl") << engine << true;
    QTest::newRow("another warning, left unloaded")
        << QByteArray("none") << QStringLiteral("QXcbIntegration: no GLX visual found") << true;
}

void TestEngineQuiet::openGlLeftUnloadedIsNoNews() {
    QFETCH(QByteArray, integration);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    if (integration.isEmpty())
        qunsetenv("QT_XCB_GL_INTEGRATION");
    else
        qputenv("QT_XCB_GL_INTEGRATION", integration);
    m_testHandler = qInstallMessageHandler(captureMessage);
    EngineQuiet::quietQtMessages();
    shownMessages.clear();
    qWarning("%s", qPrintable(text));
    qInstallMessageHandler(m_testHandler);
    qunsetenv("QT_XCB_GL_INTEGRATION");
    QCOMPARE(shownMessages, shown ? QStringList{text} : QStringList());
}

void TestEngineQuiet::engineFlagsUnlessLoggingRulesAreSet() {
    QCOMPARE(EngineQuiet::engineFlags(), QStringList{QStringLiteral("--log-level=3")});
    qputenv("QT_LOGGING_RULES", "qt.webenginecontext.info=true");
    const QStringList asked = EngineQuiet::engineFlags();
    qunsetenv("QT_LOGGING_RULES");
    QCOMPARE(asked, QStringList());
}

QTEST_GUILESS_MAIN(TestEngineQuiet)
#include "tst_engine_quiet.moc"
