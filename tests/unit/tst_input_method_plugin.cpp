// SPDX-License-Identifier: MIT
// Which input method the desktop names, which Qt 6 plug-ins are there, and what the shell says
// when the one the desktop needs is missing.
#include "app/InputMethodPlugin.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

class TestInputMethodPlugin : public QObject {
    Q_OBJECT
private slots:
    void desktopMethod_data();
    void desktopMethod();
    void packageFor_data();
    void packageFor();
    void noticeFor_data();
    void noticeFor();
    void keysOfQtsOwnPlugins();
    void keysOfAPrivateFolder();
};

void TestInputMethodPlugin::desktopMethod_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("method");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("Debian's im-config for fcitx 5")
        << QStringList{"QT_IM_MODULE=fcitx", "XMODIFIERS=@im=fcitx", "GTK_IM_MODULE=fcitx"}
        << "fcitx";
    QTest::newRow("Qt's own choice first")
        << QStringList{"QT_IM_MODULE=ibus", "XMODIFIERS=@im=fcitx"} << "ibus";
    QTest::newRow("X's modifiers without Qt's")
        << QStringList{"XMODIFIERS=@im=fcitx5", "GTK_IM_MODULE=ibus"} << "fcitx5";
    QTest::newRow("other modifiers around")
        << QStringList{"XMODIFIERS=@foo=bar @im=IBus"} << "ibus";
    QTest::newRow("only GTK's") << QStringList{"GTK_IM_MODULE=fcitx"} << "fcitx";
    QTest::newRow("empty Qt choice falls through")
        << QStringList{"QT_IM_MODULE=", "GTK_IM_MODULE=ibus"} << "ibus";
}

void TestInputMethodPlugin::desktopMethod() {
    QFETCH(QStringList, variables);
    QFETCH(QString, method);
    QProcessEnvironment environment;
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QCOMPARE(InputMethodPlugin::desktopMethod(environment), method);
}

void TestInputMethodPlugin::packageFor_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("package");
    QTest::newRow("fcitx") << "fcitx"
                           << "fcitx5-frontend-qt6";
    QTest::newRow("fcitx5") << "fcitx5"
                            << "fcitx5-frontend-qt6";
    QTest::newRow("ibus, Qt's own") << "ibus"
                                    << "libqt6gui6";
    QTest::newRow("Qt's compose") << "compose"
                                  << "";
    QTest::newRow("GTK's simple") << "gtk-im-context-simple"
                                  << "";
    QTest::newRow("none") << ""
                          << "";
}

void TestInputMethodPlugin::packageFor() {
    QFETCH(QString, method);
    QFETCH(QString, package);
    QCOMPARE(InputMethodPlugin::packageFor(method), package);
}

void TestInputMethodPlugin::noticeFor_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("package"); // empty: nothing to say
    const QStringList withoutFcitx{"compose", "xim", "ibus"};
    QTest::newRow("fcitx without its plug-in") << "fcitx" << withoutFcitx << "fcitx5-frontend-qt6";
    QTest::newRow("fcitx5 without its plug-in")
        << "fcitx5" << withoutFcitx << "fcitx5-frontend-qt6";
    QTest::newRow("fcitx with its plug-in")
        << "fcitx" << QStringList{"compose", "fcitx", "fcitx5"} << "";
    QTest::newRow("ibus without Qt's plug-in") << "ibus" << QStringList{"compose"} << "libqt6gui6";
    QTest::newRow("ibus") << "ibus" << withoutFcitx << "";
    QTest::newRow("a name Debian has no plug-in for") << "kime" << withoutFcitx << "";
    QTest::newRow("no input method") << "" << QStringList() << "";
}

void TestInputMethodPlugin::noticeFor() {
    QFETCH(QString, method);
    QFETCH(QStringList, keys);
    QFETCH(QString, package);
    const auto notice = InputMethodPlugin::noticeFor(method, keys);
    QCOMPARE(notice.has_value(), !package.isEmpty());
    if (!notice)
        return;
    QCOMPARE(notice->package, package);
    QCOMPARE(notice->method, method);
    for (const QString& text : {notice->line, notice->statusLine}) {
        QVERIFY2(text.contains(package), qPrintable(text));
        QVERIFY2(text.contains(method), qPrintable(text));
    }
    QVERIFY(notice->line.startsWith(QLatin1String("tiku-shell: ")));
    QVERIFY2(notice->statusLine.contains(QStringLiteral("请安装软件包")),
             qPrintable(notice->statusLine));
}

// Qt's own folder holds the compose plug-in (libqt6gui6 brings it, and IBus' with it).
void TestInputMethodPlugin::keysOfQtsOwnPlugins() {
    const QStringList keys =
        InputMethodPlugin::availableKeys({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
    QVERIFY2(keys.contains(QStringLiteral("compose")), qPrintable(keys.join(' ')));
    QVERIFY2(keys.contains(QStringLiteral("ibus")), qPrintable(keys.join(' ')));
    QCOMPARE(keys.count(QStringLiteral("compose")), 1);
}

// A folder of one's own: what is no input-context plug-in there counts for nothing.
void TestInputMethodPlugin::keysOfAPrivateFolder() {
    QTemporaryDir folder;
    QVERIFY(InputMethodPlugin::availableKeys({folder.path()}).isEmpty());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("platforminputcontexts")));
    const QString contexts = folder.filePath(QStringLiteral("platforminputcontexts"));
    QFile junk(contexts + QStringLiteral("/libjunkplatforminputcontextplugin.so"));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a library") > 0);
    junk.close();
    QVERIFY(InputMethodPlugin::availableKeys({folder.path()}).isEmpty());
    const QString ibus =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) +
        QStringLiteral("/platforminputcontexts/libibusplatforminputcontextplugin.so");
    QVERIFY(QFile::copy(ibus, contexts + QStringLiteral("/libibusplatforminputcontextplugin.so")));
    QCOMPARE(InputMethodPlugin::availableKeys({folder.path(), folder.path() + "/missing"}),
             QStringList{"ibus"});
}

QTEST_GUILESS_MAIN(TestInputMethodPlugin)
#include "tst_input_method_plugin.moc"
