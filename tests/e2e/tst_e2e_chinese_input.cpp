// SPDX-License-Identifier: MIT
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellHome.h"
#include "app/InputMethodPlugin.h"
#include "browser/SceneRenderer.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

// Chinese typed as a teacher types it: keys from the X server (XTest, through xdotool) into a real
// fcitx 5 with pinyin, on a desktop of the test's own (with-input-method.sh), through Qt 6's
// plug-in for it into a page; and the shell program itself on a Qt whose plug-in for fcitx is
// hidden, telling the user which package to install.
class TestChineseInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pinyinReachesThePage();
    void namesThePackageWhenThePluginIsMissing_data();
    void namesThePackageWhenThePluginIsMissing();

private:
    // Sends keys to the X server's focused window, as a keyboard does.
    static bool xdotool(const QStringList& arguments);
    // A copy of the shell program that sees Qt's plug-ins without fcitx's: beside it a qt.conf
    // naming Qt's own folders, but a plug-in folder of links to Qt's, less that one.
    QString shellWithoutFcitxPlugin();

    ShellSite m_site;
    QTemporaryDir m_hidden;
};

void TestChineseInput::initTestCase() {
    const QString unavailable = qEnvironmentVariable("TIKU_INPUT_METHOD_UNAVAILABLE");
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no input method to type with: ") + unavailable));
    QVERIFY2(m_site.open(), qPrintable(m_site.errorString()));
}

bool TestChineseInput::xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void TestChineseInput::pinyinReachesThePage() {
    if (!InputMethodPlugin::availableKeys(QCoreApplication::libraryPaths())
             .contains(QStringLiteral("fcitx")))
        QSKIP("Qt 6's plug-in for fcitx is not installed (Debian package fcitx5-frontend-qt6)");
    // With the plug-in there, the shell has nothing to say about it.
    QVERIFY(!InputMethodPlugin::missing());
    ShellFixture f(m_site);
    QVERIFY(f.activateWindow());
    QVERIFY(f.openInMainTab(QStringLiteral("/quillnet/compose.html")));
    WebBrowser* page = f.mainBrowser();
    ShellFixture::clickElement(page, QStringLiteral("compose-stem"));
    QCOMPARE(ShellFixture::waitForScriptValue(page, QStringLiteral("document.activeElement.id"),
                                              QStringLiteral("compose-stem")),
             QVariant(QStringLiteral("compose-stem")));

    // "nihao" and the space bar, key by key, as typed: pinyin's first choice is committed.
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"),
                     QStringLiteral("nihao")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    QCOMPARE(ShellFixture::waitForScriptValue(
                 page, QStringLiteral("document.getElementById('compose-stem').value"),
                 QStringLiteral("你好")),
             QVariant(QStringLiteral("你好")));

    ShellFixture::clickElement(page, QStringLiteral("compose-save"));
    const auto saved = f.waitForRequest([](const RecordedRequest& r) {
        return r.method == "POST" && r.path == QLatin1String("/quillnet/compose");
    });
    QVERIFY(saved);
    const QUrlQuery form(QString::fromUtf8(saved->body).replace(u'+', u' '));
    QCOMPARE(form.queryItemValue(QStringLiteral("stem"), QUrl::FullyDecoded),
             QStringLiteral("你好"));
}

QString TestChineseInput::shellWithoutFcitxPlugin() {
    const QDir qtPlugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    const QDir folder(m_hidden.path());
    if (!folder.mkpath(QStringLiteral("plugins/platforminputcontexts")))
        return QString();
    for (const QString& kind : qtPlugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (kind != QLatin1String("platforminputcontexts") &&
            !QFile::link(qtPlugins.filePath(kind),
                         folder.filePath(QStringLiteral("plugins/") + kind)))
            return QString();
    const QDir contexts(qtPlugins.filePath(QStringLiteral("platforminputcontexts")));
    for (const QString& file : contexts.entryList(QDir::Files))
        if (!file.contains(QLatin1String("fcitx")) &&
            !QFile::link(contexts.filePath(file),
                         folder.filePath(QStringLiteral("plugins/platforminputcontexts/") + file)))
            return QString();
    QFile conf(folder.filePath(QStringLiteral("qt.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return QString();
    const QList<std::pair<const char*, QLibraryInfo::LibraryPath>> paths{
        {"Prefix", QLibraryInfo::PrefixPath},
        {"Libraries", QLibraryInfo::LibrariesPath},
        {"LibraryExecutables", QLibraryInfo::LibraryExecutablesPath},
        {"Binaries", QLibraryInfo::BinariesPath},
        {"QmlImports", QLibraryInfo::QmlImportsPath},
        {"ArchData", QLibraryInfo::ArchDataPath},
        {"Data", QLibraryInfo::DataPath},
        {"Translations", QLibraryInfo::TranslationsPath},
        {"Settings", QLibraryInfo::SettingsPath}};
    QByteArray text = "[Paths]\n";
    for (const auto& [key, path] : paths)
        text += QByteArray(key) + '=' + QLibraryInfo::path(path).toUtf8() + '\n';
    text += "Plugins=" + folder.filePath(QStringLiteral("plugins")).toUtf8() + '\n';
    conf.write(text);
    conf.close();
    const QString program = folder.filePath(QStringLiteral("tiku-shell"));
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral(TIKU_SHELL_PROGRAM), program))
        return QString();
    return program;
}

void TestChineseInput::namesThePackageWhenThePluginIsMissing_data() {
    QTest::addColumn<bool>("hidden");
    QTest::newRow("plug-in hidden") << true;
    QTest::newRow("plug-in there") << false;
}

void TestChineseInput::namesThePackageWhenThePluginIsMissing() {
    QFETCH(bool, hidden);
    QString program = QStringLiteral(TIKU_SHELL_PROGRAM);
    if (hidden) {
        program = shellWithoutFcitxPlugin();
        QVERIFY2(!program.isEmpty(), "cannot make a Qt without fcitx's plug-in");
    } else if (!InputMethodPlugin::availableKeys(QCoreApplication::libraryPaths())
                    .contains(QStringLiteral("fcitx"))) {
        QSKIP("Qt 6's plug-in for fcitx is not installed (Debian package fcitx5-frontend-qt6)");
    }
    ShellHome home(m_site.server);
    home.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess shell;
    shell.setProcessEnvironment(home.environment());
    shell.start(program, {});
    const int before = startPageRequests(m_site.server);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return startPageRequests(m_site.server) > before ||
                   shell.state() == QProcess::NotRunning;
        },
        60000));
    // Its start-up lines are written by then: the notice comes before the window shows.
    const bool ran = shell.state() == QProcess::Running;
    endShell(shell);
    const QStringList lines = QString::fromLocal8Bit(shell.readAllStandardError()).split(u'\n');
    QVERIFY2(ran, qPrintable(lines.join(u'\n')));
    const QStringList notices = lines.filter(QStringLiteral("input method"));
    if (!hidden) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));
        return;
    }
    QVERIFY2(notices.size() == 1, qPrintable(lines.join(u'\n')));
    QVERIFY2(notices[0].contains(QStringLiteral("install the fcitx5-frontend-qt6 package")),
             qPrintable(notices[0]));
}

TIKU_E2E_MAIN_AFTER(TestChineseInput, useSceneRenderer(SceneRenderer::Software))

#include "tst_e2e_chinese_input.moc"
