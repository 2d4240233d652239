// SPDX-License-Identifier: MIT
// The real script dialogs, without the engine: the box that offers to stop a page's dialogs,
// the window that takes no input while one is open, and the window's close that ends them.
#include "browser/PageDialogs.h"
#include "browser/ScriptDialogRun.h"
#include "tests/common/ScriptDialogOnScreen.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

namespace {

// Runs `answer` on the first script dialog that opens; a box is modal to its own loop, so the
// answer comes from a timer.
void whenOpen(const std::function<void(QDialog*)>& answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (QDialog* box = openScriptDialog()) {
            timer->deleteLater();
            timer->stop();
            answer(box);
        }
    });
    timer->start(10);
}

QPushButton* buttonLabelled(QDialog* box, const QString& text) {
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

class TestScriptDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_window.reset(); }

    void theBoxOffersToStopOnlyWhenAsked_data();
    void theBoxOffersToStopOnlyWhenAsked();
    void theWindowTakesNoInputWhileABoxIsOpen();
    void closingTheWindowClosesTheBoxAndEndsItsDialogs();
    void aClosedCloseLetsTheWindowTakeDialogsAgain();
    void oneBoxAtATimePerWindow_data();
    void oneBoxAtATimePerWindow();
    void aBoxGoesSafelyWithItsTab_data();
    void aBoxGoesSafelyWithItsTab();

private:
    std::unique_ptr<QWidget> m_window;
    QWidget* m_page = nullptr; // stands for the page's view
    QPushButton* m_button = nullptr;
};

void TestScriptDialogs::init() {
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_button = new QPushButton(QStringLiteral("后退"));
    m_page = new QWidget;
    m_page->setMinimumSize(200, 100);
    layout->addWidget(m_button);
    layout->addWidget(m_page);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestScriptDialogs::theBoxOffersToStopOnlyWhenAsked_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("offered");
    for (const char* kind : {"alert", "confirm", "prompt"}) {
        QTest::addRow("%s, first of the page", kind) << kind << false;
        QTest::addRow("%s, following another", kind) << kind << true;
    }
}

void TestScriptDialogs::theBoxOffersToStopOnlyWhenAsked() {
    QFETCH(QString, kind);
    QFETCH(bool, offered);
    bool sawCheckBox = false;
    whenOpen([&](QDialog* box) {
        const QList<QCheckBox*> boxes = box->findChildren<QCheckBox*>();
        sawCheckBox = boxes.size() == 1 && boxes[0]->text() == stopFurtherDialogsText() &&
                      boxes[0]->isVisible() && !boxes[0]->isChecked();
        if (!boxes.isEmpty())
            QTest::mouseClick(boxes[0], Qt::LeftButton);
        QTest::mouseClick(buttonLabelled(box, QStringLiteral("确定")), Qt::LeftButton);
    });
    bool stop = false;
    bool* stopFurther = offered ? &stop : nullptr;
    const PageDialogs dialogs = defaultPageDialogs();
    const QString caption = QStringLiteral("测验");
    if (kind == QLatin1String("alert")) {
        dialogs.alert(m_page, caption, QStringLiteral("提示"), stopFurther);
    } else if (kind == QLatin1String("confirm")) {
        QVERIFY(dialogs.confirm(m_page, caption, QStringLiteral("确认？"), stopFurther));
    } else {
        QCOMPARE(dialogs.prompt(m_page, caption, QStringLiteral("姓名"), QStringLiteral("李明"),
                                stopFurther),
                 std::optional<QString>(QStringLiteral("李明")));
    }
    QCOMPARE(sawCheckBox, offered);
    QCOMPARE(stop, offered);
    QVERIFY(!openScriptDialog());
}

void TestScriptDialogs::theWindowTakesNoInputWhileABoxIsOpen() {
    int clicks = 0;
    connect(m_button, &QPushButton::clicked, this, [&] { ++clicks; });
    bool boxTookItsClick = false;
    whenOpen([&](QDialog* box) {
        QTest::mouseClick(m_button, Qt::LeftButton);
        m_button->setFocus();
        QTest::keyClick(m_button, Qt::Key_Space);
        QTest::mouseClick(buttonLabelled(box, QStringLiteral("确定")), Qt::LeftButton);
        boxTookItsClick = !box->isVisible();
    });
    defaultPageDialogs().alert(m_page, QStringLiteral("测验"), QStringLiteral("提示"), nullptr);
    QVERIFY(boxTookItsClick);
    QCOMPARE(clicks, 0);
    // Once the box is gone the window takes input again.
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void TestScriptDialogs::closingTheWindowClosesTheBoxAndEndsItsDialogs() {
    QVERIFY(windowTakesScriptDialogs(m_page));
    bool closeAccepted = false;
    bool boxSurvived = false;
    whenOpen([&](QDialog* box) {
        // As the window manager closes it: a box that were modal would drop this close.
        closeAccepted =
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                m_window->windowHandle());
        boxSurvived = box->isVisible();
        if (boxSurvived)
            box->reject();
    });
    QVERIFY(!defaultPageDialogs().confirm(m_page, QStringLiteral("测验"), QStringLiteral("确认？"),
                                          nullptr));
    QVERIFY(!boxSurvived);
    QVERIFY(closeAccepted);
    QVERIFY(!m_window->isVisible());
    QVERIFY(scriptDialogsClosedIn(m_window.get()));
    QVERIFY(!windowTakesScriptDialogs(m_page));
}

// As a window whose close went over a box but then did not happen (a page refused, or a close
// step failed) does.
void TestScriptDialogs::aClosedCloseLetsTheWindowTakeDialogsAgain() {
    whenOpen([&](QDialog*) {
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            m_window->windowHandle());
    });
    QVERIFY(!defaultPageDialogs().confirm(m_page, QStringLiteral("测验"), QStringLiteral("确认？"),
                                          nullptr));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(!windowTakesScriptDialogs(m_page));
    allowScriptDialogsAgainIn(m_window.get());
    QVERIFY(windowTakesScriptDialogs(m_page));
    whenOpen([&](QDialog* box) {
        QTest::mouseClick(buttonLabelled(box, QStringLiteral("确定")), Qt::LeftButton);
    });
    QVERIFY(defaultPageDialogs().confirm(m_page, QStringLiteral("测验"), QStringLiteral("确认？"),
                                         nullptr));
}

namespace {

// Runs one kind of script dialog over `parent`; returns whether the user's "确定" came back.
bool runDialog(const QString& kind, QWidget* parent) {
    const PageDialogs dialogs = defaultPageDialogs();
    const QString caption = QStringLiteral("测验");
    if (kind == QLatin1String("alert")) {
        dialogs.alert(parent, caption, QStringLiteral("提示"), nullptr);
        return true;
    }
    if (kind == QLatin1String("confirm"))
        return dialogs.confirm(parent, caption, QStringLiteral("确认？"), nullptr);
    return dialogs.prompt(parent, caption, QStringLiteral("姓名"), QStringLiteral("李明"), nullptr)
        .has_value();
}

void addKinds() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"alert", "confirm", "prompt"})
        QTest::newRow(kind) << kind;
}

} // namespace

void TestScriptDialogs::oneBoxAtATimePerWindow_data() {
    addKinds();
}

// A second tab's dialog while the first one's box is open is not shown (its loop would nest in
// the first one's) and is answered as cancelled at once; the first box is answered as usual.
void TestScriptDialogs::oneBoxAtATimePerWindow() {
    QFETCH(QString, kind);
    auto* otherTab = new QWidget(m_window.get());
    QPointer<QDialog> first;
    bool secondShown = false;
    bool secondAnswered = true;
    bool firstOpenWhenSecondReturned = false;
    // A second box, were one shown, is noted and cancelled, so that the test goes on.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(w); box && box != first && box->isVisible()) {
                secondShown = true;
                box->reject();
            }
    });
    watch.start(20);
    whenOpen([&](QDialog* box) {
        first = box;
        secondAnswered =
            runDialog(kind == QLatin1String("alert") ? QStringLiteral("confirm") : kind, otherTab);
        firstOpenWhenSecondReturned = first && first->isVisible();
        QTest::mouseClick(buttonLabelled(first, QStringLiteral("确定")), Qt::LeftButton);
    });
    QVERIFY(runDialog(kind, m_page));
    QVERIFY(!secondShown);
    QVERIFY(!secondAnswered);
    QVERIFY(firstOpenWhenSecondReturned);
    QVERIFY(!openScriptDialog());
}

void TestScriptDialogs::aBoxGoesSafelyWithItsTab_data() {
    addKinds();
}

// A tab deleted while its page's box is open (a queued close answer arriving in the box's loop)
// takes the box with it; the dialog returns as cancelled and the window takes dialogs again.
void TestScriptDialogs::aBoxGoesSafelyWithItsTab() {
    QFETCH(QString, kind);
    QPointer<QWidget> tab = m_page;
    whenOpen([&](QDialog*) { QTimer::singleShot(0, m_window.get(), [&] { delete tab.data(); }); });
    const bool answered = runDialog(kind, m_page);
    QVERIFY(tab.isNull());
    QVERIFY(!openScriptDialog());
    if (kind != QLatin1String("alert"))
        QVERIFY(!answered);
    m_page = new QWidget(m_window.get());
    m_page->show();
    whenOpen([&](QDialog* box) {
        QTest::mouseClick(buttonLabelled(box, QStringLiteral("确定")), Qt::LeftButton);
    });
    QVERIFY(runDialog(QStringLiteral("confirm"), m_page));
}

QTEST_MAIN(TestScriptDialogs)
#include "tst_script_dialogs.moc"
