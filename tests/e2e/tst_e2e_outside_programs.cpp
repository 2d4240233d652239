// SPDX-License-Identifier: MIT
// Links only an outside program opens (QQ's tencent:, mailto:, tel:), on the real engine against
// the demo site's contact page: nothing starts without a click, a click asks which program would
// open it, and the program starts only after a yes. The desktop is the test's own: an xdg-mime
// naming the programs and an xdg-open that only writes down what it was given, first on PATH,
// with the programs' desktop entries in the test's data folder.
#include "E2eMain.h"
#include "ShellFixture.h"
#include "ShellSite.h"
#include "browser/OutsideChoices.h"
#include "browser/OutsidePrograms.h"
#include "demo/ContactPages.h"
#include "tests/common/ModalAnswers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char kMailLink[] = "mailto:service@tiku.example.edu.cn?subject=%E8%AF%95%E5%8D%B7";

bool writeFile(const QString& path, const QByteArray& bytes,
               QFileDevice::Permissions permissions = {}) {
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !permissions || file.setPermissions(permissions);
}

QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One box as the test saw it and answered it.
struct SeenBox {
    QString text;
    QString informative;
};

} // namespace

class TestE2eOutsidePrograms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void linksOpenOutsideOnlyAfterAYes_data();
    void linksOpenOutsideOnlyAfterAYes();

private:
    int beaconsOf(const QString& query) const;

    ShellSite site;
    QTemporaryDir desktop; // the fake programs and what xdg-open was given
    QString openedLog;
};

void TestE2eOutsidePrograms::initTestCase() {
    QVERIFY(desktop.isValid());
    openedLog = desktop.filePath(QStringLiteral("xdg-open.log"));
    const auto executable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QVERIFY(writeFile(desktop.filePath(QStringLiteral("bin/xdg-open")),
                      "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + openedLog.toUtf8() + "'\n",
                      executable));
    // QQ's entry in Chinese and English, a mail program in a subfolder (its id says so with a
    // "-"), and no program at all for tel:.
    QVERIFY(writeFile(desktop.filePath(QStringLiteral("bin/xdg-mime")),
                      "#!/bin/sh\n"
                      "[ \"$1 $2\" = 'query default' ] || exit 1\n"
                      "case \"$3\" in\n"
                      "x-scheme-handler/tencent) echo qq.desktop ;;\n"
                      "x-scheme-handler/mailto) echo example-mail.desktop ;;\n"
                      "esac\n",
                      executable));
    qputenv("PATH",
            QFile::encodeName(desktop.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
    const QString applications =
        QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QVERIFY(writeFile(applications + QStringLiteral("/qq.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Tencent QQ\n"
                      "Name[zh_CN]=腾讯QQ\nExec=qq %u\n"
                      "MimeType=x-scheme-handler/tencent;\n"));
    QVERIFY(writeFile(applications + QStringLiteral("/example/mail.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Evolution Mail\nExec=mail %u\n"
                      "[Desktop Action Compose]\nName[zh_CN]=写信\n"));
    QVERIFY2(site.open(), qPrintable(site.errorString()));
}

void TestE2eOutsidePrograms::init() {
    site.server.clearRequests();
    QFile::remove(openedLog);
    QFile::remove(OutsideChoices::defaultPath());
}

int TestE2eOutsidePrograms::beaconsOf(const QString& query) const {
    int found = 0;
    for (const RecordedRequest& r : site.server.requests())
        found += r.path == QLatin1String("/quillnet/beacon") && r.query == query;
    return found;
}

void TestE2eOutsidePrograms::linksOpenOutsideOnlyAfterAYes_data() {
    // The contact page's query; the links clicked in turn; how each box is answered in turn
    // ("open", "stay", "ok" for the one that can only be closed, "+remember" ticks the box,
    // "after 20" answers once the page has tried twenty times). At the end the mail link is
    // clicked and opened, so everything before it has been handled.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("questions"); // the boxes' texts, the mail link's last
    QTest::addColumn<QStringList>("opened");    // what xdg-open was given, in turn
    QTest::addColumn<QString>("remembered");    // the choice kept for tencent: on the site
    QTest::addColumn<QString>("firstLink");     // shown in the first box

    const QString qq = contactQqLink();
    const QString mail = QString::fromLatin1(kMailLink);
    const QString askQq = QStringLiteral("要用“腾讯QQ”打开此链接吗？");
    const QString askMail = QStringLiteral("要用“Evolution Mail”打开此链接吗？");
    QTest::newRow("no click, at load") << "?auto=1" << QStringList() << QStringList{"open"}
                                       << QStringList{askMail} << QStringList{mail} << ""
                                       << "mailto:service@";
    QTest::newRow("click, and stay")
        << "" << QStringList{"qq"} << QStringList{"stay", "open"} << QStringList{askQq, askMail}
        << QStringList{mail} << "" << qq;
    QTest::newRow("click, and open")
        << "" << QStringList{"qq"} << QStringList{"open", "open"} << QStringList{askQq, askMail}
        << QStringList{qq, mail} << "" << qq;
    QTest::newRow("open, remembered")
        << "" << QStringList{"qq", "qq (remembered)"} << QStringList{"open+remember", "open"}
        << QStringList{askQq, askMail} << QStringList{qq, qq, mail} << "open" << qq;
    QTest::newRow("stay, remembered")
        << "" << QStringList{"qq", "qq (remembered)"} << QStringList{"stay+remember", "open"}
        << QStringList{askQq, askMail} << QStringList{mail} << "stay" << qq;
    QTest::newRow("no program set")
        << "" << QStringList{"tel"} << QStringList{"ok", "open"}
        << QStringList{QStringLiteral("这台电脑没有设置打开“tel:”链接的程序，此链接无法打开。"),
                       askMail}
        << QStringList{mail} << ""
        << "tel:+86-10-12345678";
    QTest::newRow("a page asking 20 times")
        << "?n=20" << QStringList{"repeat"} << QStringList{"open after 20", "open"}
        << QStringList{askQq, askMail} << QStringList{qq, mail} << "" << qq;
}

void TestE2eOutsidePrograms::linksOpenOutsideOnlyAfterAYes() {
    QFETCH(QString, query);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, opened);
    QFETCH(QString, remembered);
    QFETCH(QString, firstLink);

    QList<SeenBox> seen;
    const ModalAnswers person([&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box || seen.size() >= answers.size())
            return false;
        const QString answer = answers.at(seen.size());
        if (answer.endsWith(QLatin1String("after 20")) &&
            beaconsOf(QStringLiteral("outside=20")) == 0)
            return false; // the box stays open while the page goes on asking
        seen.append({box->text(), box->informativeText()});
        if (answer.endsWith(QLatin1String("+remember")))
            box->checkBox()->setChecked(true);
        QAbstractButton* button = answer.startsWith(QLatin1String("open"))
                                      ? box->findChild<QPushButton*>(QStringLiteral("outside-open"))
                                  : answer.startsWith(QLatin1String("stay"))
                                      ? box->findChild<QPushButton*>(QStringLiteral("outside-stay"))
                                      : box->buttons().value(0);
        if (!button)
            return false;
        button->click();
        return true;
    });

    ShellFixture shell(site);
    QVERIFY(shell.openInMainTab(QStringLiteral("/quillnet/contact.html") + query));
    if (query.contains(QLatin1String("auto")))
        QVERIFY(shell.waitForBeacon(QStringLiteral("outside=auto")));
    qsizetype boxes = 0;
    for (const QString& click : clicks) {
        // A click a remembered answer settles shows no box: only the others are waited for.
        ShellFixture::clickElement(shell.mainBrowser(), click.section(QLatin1Char(' '), 0, 0));
        if (!click.endsWith(QLatin1String("(remembered)"))) {
            ++boxes;
            QTRY_COMPARE_WITH_TIMEOUT(seen.size(), boxes, 20000);
        }
    }
    ShellFixture::clickElement(shell.mainBrowser(), QStringLiteral("mail"));
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), questions.size(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(linesOf(openedLog).size(), opened.size(), 20000);
    QCOMPARE(linesOf(openedLog), opened);

    QStringList texts;
    for (const SeenBox& box : seen) {
        texts << box.text;
        QVERIFY2(box.informative.contains(shell.siteUrl(QString())), qPrintable(box.informative));
    }
    QCOMPARE(texts, questions);
    // Each says which link, from which site.
    QVERIFY2(seen.constFirst().informative.contains(firstLink),
             qPrintable(seen.constFirst().informative));
    QVERIFY2(seen.constLast().informative.contains(QStringLiteral("mailto:service@")),
             qPrintable(seen.constLast().informative));
    if (query.contains(QLatin1String("n=20")))
        QCOMPARE(beaconsOf(QStringLiteral("outside=20")), 1);

    const QSettings choices(OutsideChoices::defaultPath(), QSettings::IniFormat);
    const QString siteKey = shell.siteUrl(QString());
    QCOMPARE(choices.value(QStringLiteral("tencent/open")).toStringList(),
             remembered == QLatin1String("open") ? QStringList{siteKey} : QStringList());
    QCOMPARE(choices.value(QStringLiteral("tencent/stay")).toStringList(),
             remembered == QLatin1String("stay") ? QStringList{siteKey} : QStringList());
    QVERIFY(!OutsidePrograms::of(site.profile())->questionOpen());
    QVERIFY(shell.errors.isEmpty());
}

TIKU_E2E_MAIN(TestE2eOutsidePrograms)
#include "tst_e2e_outside_programs.moc"
