// SPDX-License-Identifier: MIT
// The shell program on a system whose font configuration has no Chinese font: it says so, in
// one line on stderr naming the package to install; with one it says nothing of the kind. Each
// run gets a font set-up of the test's own (FONTCONFIG_FILE), whatever the machine has.
#include "ShellHome.h"
#include "demo/DemoServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// A fontconfig set-up offering only the fonts in `folder`, with a cache of its own.
QString writeFontConfig(const ShellHome& home, const QString& folder) {
    const QString path = home.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "<dir>" +
               folder.toUtf8() + "</dir>\n<cachedir>" +
               home.filePath(QStringLiteral("fontcache")).toUtf8() +
               "</cachedir>\n</fontconfig>\n");
    return path;
}

// A folder holding a font without Chinese characters, copied from the system's.
QString latinOnlyFontFolder(const ShellHome& home) {
    const QString folder = home.filePath(QStringLiteral("fonts"));
    QDir().mkpath(folder);
    for (const char* candidate :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        if (QFile::copy(
                QString::fromLatin1(candidate),
                QDir(folder).filePath(QFileInfo(QString::fromLatin1(candidate)).fileName())))
            return folder;
    }
    return {};
}

} // namespace

class TestE2eChineseFont : public QObject {
    Q_OBJECT
private slots:
    void missingChineseFontIsNamedOnce_data();
    void missingChineseFontIsNamedOnce();
};

void TestE2eChineseFont::missingChineseFontIsNamedOnce_data() {
    QTest::addColumn<bool>("withoutChinese");
    QTest::addColumn<int>("lines");
    QTest::newRow("no Chinese font") << true << 1;
    QTest::newRow("the Noto CJK fonts") << false << 0;
}

void TestE2eChineseFont::missingChineseFontIsNamedOnce() {
    QFETCH(bool, withoutChinese);
    QFETCH(int, lines);

    DemoServer server;
    QVERIFY2(server.listen() != 0, qPrintable(server.errorString()));
    ShellHome home(server);
    QVERIFY(home.isValid());
    // The fonts fonts-noto-cjk installs, where Debian puts them.
    const QString chineseFonts = QStringLiteral("/usr/share/fonts/opentype/noto");
    const QString fonts = withoutChinese ? latinOnlyFontFolder(home) : chineseFonts;
    if (fonts.isEmpty())
        QSKIP("no DejaVu or Liberation font to build a font set-up without Chinese from");
    if (!withoutChinese &&
        !QFileInfo::exists(chineseFonts + QStringLiteral("/NotoSansCJK-Regular.ttc")))
        QSKIP("fonts-noto-cjk is not installed (scripts/install-deps.sh installs it)");
    const QString fontConfig = writeFontConfig(home, fonts);
    QVERIFY(!fontConfig.isEmpty());
    home.environment().insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);

    const auto shell = home.start();
    QVERIFY2(shell->waitForStarted(), qPrintable(shell->errorString()));
    // Once the start page is asked for, the check at start-up is long done.
    const bool started = waitForStartPageOrEnd(server, *shell);
    const bool ranUntilStarted = shell->state() == QProcess::Running;
    endShell(*shell);
    const QString errors = QString::fromLocal8Bit(shell->readAllStandardError());
    QVERIFY2(started && ranUntilStarted, qPrintable(errors));
    QStringList named;
    for (const QString& line : errors.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("fonts-noto-cjk")))
            named << line;
    QVERIFY2(named.size() == lines, qPrintable(errors));
    if (lines)
        QVERIFY(named.first().startsWith(QLatin1String("tiku-shell: no Chinese font")));
}

QTEST_GUILESS_MAIN(TestE2eChineseFont)
#include "tst_e2e_chinese_font.moc"
