// SPDX-License-Identifier: MIT
// The name proposed for a server's file name, case by case where the engine cannot be made to
// send it: names in other charsets, characters beyond the basic plane at the cut, odd extensions.
#include "browser/downloads/DownloadName.h"

#include <QStringEncoder>
#include <QTest>

class TestDownloadName : public QObject {
    Q_OBJECT
private slots:
    void proposed_data();
    void proposed();
    void shortenedNeverSplitsACharacter();
    void untakenIsNumberedBeforeTheExtension_data();
    void untakenIsNumberedBeforeTheExtension();
};

namespace {

// Bytes as the engine hands them over: one character per byte.
QString asEngineHandsOver(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QByteArray gb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder(text);
}

} // namespace

void TestDownloadName::proposed_data() {
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("expected");

    QTest::newRow("launcher in capitals") << "RUN.DESKTOP"
                                          << "UTF-8"
                                          << "RUN.DESKTOP.download";
    QTest::newRow("trailing dots and spaces hide the extension") << "paper.desktop. . "
                                                                 << ""
                                                                 << "paper.desktop.download";
    QTest::newRow("line separators") << QStringLiteral("a\u2028b\u2029c.txt") << ""
                                     << "a_b_c.txt";
    QTest::newRow("only controls") << QStringLiteral("\x01\x02") << ""
                                   << "fallback.bin";
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << "fallback.bin";
    QTest::newRow("GBK bytes, charset in lower case")
        << asEngineHandsOver(gb18030(QStringLiteral("试卷.doc"))) << "gbk"
        << "试卷.doc";
    QTest::newRow("GB18030 four-byte characters")
        << asEngineHandsOver(gb18030(QStringLiteral("𠀀试卷.doc"))) << "GB18030"
        << "𠀀试卷.doc";
    QTest::newRow("bytes on a page of unknown charset")
        << asEngineHandsOver(gb18030(QStringLiteral("试卷.doc"))) << ""
        << asEngineHandsOver(gb18030(QStringLiteral("试卷.doc")));
    QTest::newRow("a charset Qt does not know")
        << asEngineHandsOver("\xb5\xda.doc") << "x-no-such-charset"
        << asEngineHandsOver("\xb5\xda.doc");
}

void TestDownloadName::proposed() {
    QFETCH(QString, serverName);
    QFETCH(QString, charset);
    QFETCH(QString, expected);
    QCOMPARE(DownloadName::proposed(serverName, charset, QStringLiteral("fallback.bin")), expected);
}

void TestDownloadName::shortenedNeverSplitsACharacter() {
    // 4-byte characters (two UTF-16 units each) up to the cut, then an extension too long to be
    // one.
    const QString emoji = QStringLiteral("😀");
    const QString name = emoji.repeated(100) + QStringLiteral(".docx");
    const QString cut = DownloadName::shortened(name);
    QVERIFY(cut.toUtf8().size() <= DownloadName::kMaxBytes);
    QVERIFY(cut.endsWith(QStringLiteral(".docx")));
    QVERIFY(!cut.isEmpty() && !cut.at(cut.size() - 6).isHighSurrogate());
    QCOMPARE(cut, emoji.repeated((DownloadName::kMaxBytes - 5) / 4) + QStringLiteral(".docx"));

    const QString longTail =
        QString(300, QLatin1Char('a')) + QStringLiteral(".") + QString(40, QLatin1Char('b'));
    const QString tail = DownloadName::shortened(longTail);
    QCOMPARE(tail.toUtf8().size(), DownloadName::kMaxBytes);
    QCOMPARE(tail, longTail.left(DownloadName::kMaxBytes));
}

void TestDownloadName::untakenIsNumberedBeforeTheExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << "试卷.doc" << QStringList{"其他.doc"} << "试卷.doc";
    QTest::newRow("taken") << "试卷.doc" << QStringList{"试卷.doc"} << "试卷 (1).doc";
    QTest::newRow("taken twice") << "试卷.doc" << QStringList{"试卷.doc", "试卷 (1).doc"}
                                 << "试卷 (2).doc";
    QTest::newRow("a gap is not filled before the first free one")
        << "试卷.doc" << QStringList{"试卷.doc", "试卷 (2).doc"} << "试卷 (1).doc";
    QTest::newRow("a double extension")
        << "papers.tar.gz" << QStringList{"papers.tar.gz"} << "papers (1).tar.gz";
    QTest::newRow("no extension") << "README" << QStringList{"README"} << "README (1)";
    QTest::newRow("a launcher's added extension")
        << "run.desktop.download" << QStringList{"run.desktop.download"}
        << "run.desktop (1).download";
    const QString longest = QString(79, QChar(0x8BD5)) + QStringLiteral(".docx"); // 242 bytes
    QTest::newRow("at the longest, the name gives way")
        << longest << QStringList{longest}
        << QString(78, QChar(0x8BD5)) + QStringLiteral(" (1).docx");
}

void TestDownloadName::untakenIsNumberedBeforeTheExtension() {
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    const QString free =
        DownloadName::untaken(name, [&](const QString& n) { return taken.contains(n); });
    QCOMPARE(free, expected);
    QVERIFY(free.toUtf8().size() <= DownloadName::kMaxBytes);
}

QTEST_APPLESS_MAIN(TestDownloadName)
#include "tst_download_name.moc"
