// SPDX-License-Identifier: MIT
// What every tabbed browser does beyond the shell's own tab rules: keys that switch tabs, close
// a pop-up tab and open the menu, and each tab tells which page it holds. (The tab in view takes
// the keyboard focus in PageControl.)
#include "app/Application.h"
#include "ui/Unit1.h"
#include "ui/controls/PageControl.h"
#include "ui_Unit1.h"

#include <QMenu>
#include <QShortcut>

namespace {

// Where the menu opens for the keyboard: just inside the page's top-left corner.
constexpr QPoint kMenuInset(8, 8);

// The title on the first line and the address on the second; either may be missing.
QString tabHint(const QString& title, const QString& address) {
    if (title.isEmpty() || address.isEmpty())
        return title + address;
    return title + QLatin1Char('\n') + address;
}

} // namespace

void TForm1::addTabHabits() {
    // The list is known by a name of its own, whichever tab is in view.
    ui->PageControl1->tabRow()->setAccessibleName(QStringLiteral("标签页"));

    const auto add = [this](const QKeySequence& keys, void (TForm1::*handler)()) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this,
                Application::guarded([this, handler] { (this->*handler)(); }));
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Tab), &TForm1::nextTabByKeyboard);
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &TForm1::nextTabByKeyboard);
    // Shift+Tab arrives as Backtab on most platforms, with or without Shift among the modifiers.
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), &TForm1::previousTabByKeyboard);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), &TForm1::previousTabByKeyboard);
    add(QKeySequence(Qt::CTRL | Qt::Key_Backtab), &TForm1::previousTabByKeyboard);
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &TForm1::previousTabByKeyboard);
    add(QKeySequence(Qt::CTRL | Qt::Key_W), &TForm1::closeTabByKeyboard);
    add(QKeySequence(Qt::Key_Menu), &TForm1::menuByKeyboard);
    add(QKeySequence(Qt::SHIFT | Qt::Key_F10), &TForm1::menuByKeyboard);
}

void TForm1::nextTabByKeyboard() {
    ui->PageControl1->selectNextPage(true);
}

void TForm1::previousTabByKeyboard() {
    ui->PageControl1->selectNextPage(false);
}

void TForm1::closeTabByKeyboard() {
    closePopupTab(ui->PageControl1->ActivePage());
}

// The shell's own menu, as a right-click opens it, at the page in view.
void TForm1::menuByKeyboard() {
    QWidget* page = ui->PageControl1->ActivePage();
    if (!page)
        page = ui->PageControl1;
    rightPopupMenu->popup(page->mapToGlobal(kMenuInset));
}

void TForm1::WebBrowser1TitleChange(Browser* Sender) {
    if (auto* sheet = qobject_cast<TabSheet*>(Sender->parentWidget()))
        sheet->setHint(tabHint(Sender->LocationName(), Sender->LocationURL()));
}

// A pop-up that only brought a download leaves no empty tab behind, as browsers do.
void TForm1::WebBrowser1DownloadOnly(Browser* Sender) {
    closePopupTab(qobject_cast<TabSheet*>(Sender->parentWidget()));
}

// A pop-up its page closes (a "close window" button) goes as on a double-click; a page that was
// asked by its own window.close() is not asked again. The main tab stays, as a browser keeps a
// window no script opened.
void TForm1::WebBrowser1WindowClosing(Browser* Sender) {
    closePopupTab(qobject_cast<TabSheet*>(Sender->parentWidget()));
}
