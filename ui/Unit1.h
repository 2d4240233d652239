// SPDX-License-Identifier: MIT
#pragma once

#include "browser/Browser.h"
#include "ui/FormServices.h"
#include "ui/controls/PageControl.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Ui {
class TForm1;
}
class ApplicationEvents;
class FreedMemory;
class PagesClosing;
class QAction;
class QEvent;
class QMenu;

// The main window: toolbar, tab control and status bar. All of the shell's behaviour is in its
// handlers; the controls keep their design names.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the window from its form definition, then runs FormCreate.
    explicit TForm1(FormServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    const Ui::TForm1& controls() const { return *ui; }
    Browser* mainBrowser() const { return webbrowser1; }
    TabSheet* mainSheet() const { return newtabsheet; }
    int popupCount() const { return sheeti; }
    QMenu* rightPopup() const { return rightPopupMenu; }

    // Closes the window without asking its pages or showing a box, as the session ends or the
    // process is told to stop: the print header and footer are restored (a failure goes to
    // standard error) and the window is hidden.
    void closeWithoutAsking();
    // Writes the print header and footer back as the window's close does, and keeps the window
    // open; a failure goes to standard error.
    void restorePageSetupQuietly();

    // Shows a notice in the status line. One given while the main tab is loading shows once that
    // load is done, in place of "完毕", so the load's own texts do not wipe it at once.
    void sayInStatusLine(const QString& text);

    // Replaces the main tab by a fresh one at the end of the tab row and loads `addr` into it.
    void createselfweb(const QString& addr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void blankPageSetup();
    void FormShow();
    void FormClose();

    void WebBrowser1NewWindow2(Browser* Sender, BrowserDispatch& ppDisp, bool& Cancel);
    void PageControl1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                               bool DoubleClick, int X, int Y);
    void PageControl1Change();

    void btn_backClick();
    void N2Click();
    void btn_provClick();
    void N3Click();
    void SpeedButton1Click();
    void N1Click();
    void WebBrowser1CommandStateChange(Browser* Sender, int Command, bool Enable);
    void WebBrowser1BeforeNavigate2(Browser* Sender, BeforeNavigateArgs& args, bool& Cancel);
    void WebBrowser1DownloadBegin(Browser* Sender);
    void WebBrowser1DownloadComplete(Browser* Sender);
    void WebBrowser1TitleChange(Browser* Sender);
    void WebBrowser1DownloadOnly(Browser* Sender);
    void WebBrowser1WindowClosing(Browser* Sender);

    void ApplicationEvents1Message(QObject* receiver, QEvent* Msg, bool& Handled);

    void testtiaomaKeyPress(QChar& Key);
    void Button1Click();

    // Keyboard habits of a browser window: reload, and back/forward as the toolbar offers them.
    void reloadActivePage();
    void backByKeyboard();
    void forwardByKeyboard();

    // Pages with unsaved work may keep their tab, or the window, open (they ask the user).
    void closeSheetWhenItAgrees(TabSheet* sheet);
    bool closeAgreedPages();
    void keepOpenFor(Browser* browser);
    void closeDidNotHappen();
    QList<Browser*> tabBrowsers() const;
    // Habits of a tabbed browser (TabHabits.cpp): keys that switch and close tabs and open the
    // menu, focus that follows the tab in view.
    void addTabHabits();
    void nextTabByKeyboard();
    void previousTabByKeyboard();
    void closeTabByKeyboard();
    void menuByKeyboard();
    // Closes `sheet` when it is a pop-up tab, as its double-click would; never the main tab.
    void closePopupTab(TabSheet* sheet);

    // The browser of the page in view; ShellError when there is none.
    Browser* activeBrowser() const;
    void printPreviewOf(Browser* browser);

    // The window's width frame included, at its current size.
    int outerWidth();
    void scaleDesignedLayout();
    void setUpStatusPanels();
    void setUpRightPopupMenu();
    void setUpApplicationEvents();
    void addKeyboardShortcuts();
    void loadPresetPassword();
    void connectHandlers();
    void connectPageChange();
    void wireBrowserEvents(Browser* browser);

    std::unique_ptr<Ui::TForm1> ui;
    FormServices services;

    QMenu* rightPopupMenu = nullptr;
    QAction* N3 = nullptr;
    QAction* N2 = nullptr;
    QAction* N1 = nullptr;
    ApplicationEvents* ApplicationEvents1 = nullptr;

    FreedMemory* freedMemory = nullptr;

    bool closeFailedBefore = false;
    PagesClosing* pagesClosing = nullptr;
    bool pagesClosed = false;
    bool closedWithoutAsking = false;
    QString noticeAfterLoad; // a notice waiting for the main tab's load to end

    QPointer<Browser> webbrowser1;
    QPointer<TabSheet> newtabsheet;
    qint32 sheeti = 0;
};

// The running main window (there is one for the life of the program), or nullptr.
extern TForm1* Form1;
