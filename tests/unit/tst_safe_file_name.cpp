// SPDX-License-Identifier: MIT
// The one cleaner of names others chose, as downloads use it (a server's name) and as PDF saving
// does (a page's title): one table for both, and the cut at whole characters.
#include "app/SafeFileName.h"

#include <QTest>

// The two pairs of tests are independent: cleaning decides which characters a name may hold,
// shortening decides how many bytes it may take.
class TestSafeFileName : public QObject {
    Q_OBJECT
private slots:
    void cleaned_data();
    void cleaned();
    void shortened_data();
    void shortened();
};

// The serverName flag chooses the rules, so the same character can have two right answers: a colon
// stays in a server's name and becomes an underscore in a title.
void TestSafeFileName::cleaned_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("serverName"); // else a page's title
    QTest::addColumn<QString>("expected");
    // As downloads use it: the last part of a server's path.
    QTest::newRow("server: a plain name") << "paper.doc" << true << "paper.doc";
    QTest::newRow("server: up into autostart")
        << "../.config/autostart/run.desktop" << true << "run.desktop";
    // Backslashes separate folders too, whatever system the test runs on.
    QTest::newRow("server: a Windows path") << "..\\..\\Startup\\run.bat" << true << "run.bat";
    QTest::newRow("server: a hidden name") << ".bashrc" << true << "bashrc";
    // Dots and spaces are stripped in any mixture until something else ends the name, so the real
    // extension shows.
    QTest::newRow("server: trailing dots and spaces hide the extension")
        << "paper.desktop. . " << true << "paper.desktop";
    // The literal is split after \x01 because the b is a hex digit and would be read as part of
    // the escape. Each control character becomes its own underscore, hence two between b and c.
    QTest::newRow("server: control characters") << QStringLiteral("a\x01"
                                                                  "b\x7f\u0085c.doc")
                                                << true << "a_b__c.doc";
    // U+202E makes what follows display from right to left, so this name would look as if it ended
    // in "exe.doc".
    QTest::newRow("server: a direction override hiding .exe")
        << QStringLiteral("试卷\u202Ecod.exe") << true << "试卷_cod.exe";
    QTest::newRow("server: line separators")
        << QStringLiteral("a\u2028b\u2029c.txt") << true << "a_b_c.txt";
    QTest::newRow("server: characters Windows refuses stay") << "a:b?.doc" << true << "a:b?.doc";
    // Underscores alone are no name: the result is empty, not "__".
    QTest::newRow("server: only controls") << QStringLiteral("\x01\x02") << true << "";
    QTest::newRow("server: nothing but dots") << ".." << true << "";
    // As PDF saving uses it: a title that must do as a name on every system.
    QTest::newRow("title: Chinese, with spaces")
        << "2024 期中考试 数学" << false << "2024 期中考试 数学";
    // A title is not a path, so separators are replaced and all its parts kept, unlike a server's
    // name.
    QTest::newRow("title: folder separators") << "高一/期末\\物理" << false << "高一_期末_物理";
    QTest::newRow("title: characters Windows refuses")
        << "a:b*c?d\"e<f>g|h" << false << "a_b_c_d_e_f_g_h";
    // New lines and tabs turn into spaces, other control characters into underscores.
    QTest::newRow("title: control characters and new lines")
        << "第一\n第二\t\x01三" << false << "第一 第二 _三";
    QTest::newRow("title: leading dots, as a hidden file") << "..试卷" << false << "试卷";
    QTest::newRow("title: trailing dots and spaces") << "试卷. . " << false << "试卷";
    QTest::newRow("title: only refused characters") << "///" << false << "";
    QTest::newRow("title: the parent folder") << ".." << false << "";
}

void TestSafeFileName::cleaned() {
    QFETCH(QString, given);
    QFETCH(bool, serverName);
    QFETCH(QString, expected);
    const SafeFileName::Rules rules = serverName ? SafeFileName::Rules{.lastPathPart = true}
                                                 : SafeFileName::Rules{.everySystem = true};
    QCOMPARE(SafeFileName::cleaned(given, rules), expected);
}

// The limit counts UTF-8 bytes, while QString counts UTF-16 units. The Chinese characters used
// here take 3 bytes each.
void TestSafeFileName::shortened_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<bool>("keepExtension");
    QTest::addColumn<QString>("expected");
    const QString emoji = QStringLiteral("😀"); // 4 bytes, two UTF-16 units
    QTest::newRow("fits") << "试卷.doc" << 20 << true << "试卷.doc";
    // ".docx" takes 5 of the 20 bytes, and the 15 left hold five characters.
    QTest::newRow("Chinese cut, extension kept") << QString(10, QChar(0x8BD5)) + ".docx" << 20
                                                 << true << QString(5, QChar(0x8BD5)) + ".docx";
    // ".pdf" leaves 10 bytes. Two emoji take 8, and the last 2 bytes stay unused because a third
    // would have to be split.
    QTest::newRow("never half a surrogate pair")
        << emoji.repeated(10) + ".pdf" << 14 << true << emoji.repeated(2) + ".pdf";
    // Without keepExtension the end is ordinary text: 12 bytes hold four characters and ".v2" is
    // lost.
    QTest::newRow("a title keeps no extension")
        << QString(10, QChar(0x8BD5)) + ".v2" << 12 << false << QString(4, QChar(0x8BD5));
    // The 9 bytes from the dot on exceed the limit of 8, so the name is cut as plain text to "a."
    // and six x.
    QTest::newRow("an extension taking half the room goes")
        << "a." + QString(8, QLatin1Char('x')) << 8 << true << "a.xxxxxx";
}

void TestSafeFileName::shortened() {
    QFETCH(QString, name);
    QFETCH(int, maxBytes);
    QFETCH(bool, keepExtension);
    QFETCH(QString, expected);
    const QString cut = SafeFileName::shortened(name, maxBytes, keepExtension);
    QVERIFY(cut.toUtf8().size() <= maxBytes);
    QCOMPARE(cut, expected);
}

// No application object is created; these functions work on strings alone.
QTEST_APPLESS_MAIN(TestSafeFileName)
#include "tst_safe_file_name.moc"
