// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "app/Application.h"
#include "app/DesignedSize.h"
#include "app/FreedMemory.h"
#include "app/ShellError.h"
#include "browser/ScriptDialogRun.h"
#include "printing/PageSetupWriter.h"
#include "printing/dialog/PrintJobNotices.h"
#include "ui/AdminLoginForm.h"
#include "ui/ApplicationEvents.h"
#include "ui/PagesClosing.h"
#include "ui/WindowAccessibility.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/StatusBar.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTextStream>
#include <QWindow>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

const QString kMainTabName = QStringLiteral("jasfirst");
const QString kWelcome = QStringLiteral("欢迎使用启衡题库网络集成系统");
const QString kSearching = QStringLiteral("  正在搜索... ");
const QString kOpening = QStringLiteral("  正在打开...");
const QString kDone = QStringLiteral("  完毕");

} // namespace

// Resources in a static library are registered explicitly, or the linker drops them.
static void initResources() {
    Q_INIT_RESOURCE(tiku);
}

TForm1::TForm1(FormServices services_, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), services(std::move(services_)) {
    initResources();
    installWindowAccessibility();
    ui->setupUi(this);
    // In points, so that the text follows the desktop's dots per inch as the page's does.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    scaleDesignedLayout();
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setUpStatusPanels();
    setUpRightPopupMenu();
    setUpApplicationEvents();
    freedMemory = new FreedMemory(this);
    pagesClosing = new PagesClosing(this);
    // What becomes of the jobs sent to printers is said in the status line.
    new PrintJobNotices(this, [this](const QString& text) { sayInStatusLine(text); });
    connectHandlers();
    connectPageChange();
    addKeyboardShortcuts();
    addTabHabits();
    loadPresetPassword();
    Form1 = this;
    // An error here is reported and skips the rest of FormCreate; the window is still made.
    Application::guard([this] { FormCreate(); });
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
    // The children outlive this destructor (QWidget deletes them), and while they go events and
    // signals still arrive: nothing of theirs may call back into a window that is no more.
    delete ApplicationEvents1;
    ApplicationEvents1 = nullptr;
    ui->testtiaoma->removeEventFilter(this);
    for (Browser* browser : findChildren<Browser*>())
        browser->clearHandlers();
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// The form's geometry is as designed at 96 dpi; where the logical dpi carries part of the
// desktop's scale, it grows or shrinks with the text.
void TForm1::scaleDesignedLayout() {
    resize(designed(this, size()));
    ui->Panel2->setFixedHeight(designed(this, ui->Panel2->minimumHeight()));
    for (QWidget* control : ui->Panel2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setGeometry(designed(this, control->geometry()));
    ui->StatusBar1->setFixedHeight(designed(this, ui->StatusBar1->minimumHeight()));
}

void TForm1::setUpStatusPanels() {
    StatusBar* bar = ui->StatusBar1;
    bar->addPanel(kWelcome, designed(this, 300), Qt::AlignLeft);
    bar->addPanel(QStringLiteral("当前位置：澜屿题库"), designed(this, 120), Qt::AlignHCenter);
    bar->addPanel(kWelcome, designed(this, 260), Qt::AlignHCenter);
    bar->addPanel(kWelcome, designed(this, 100), Qt::AlignHCenter);
}

void TForm1::sayInStatusLine(const QString& text) {
    ui->StatusBar1->setPanelText(0, text);
    noticeAfterLoad = webbrowser1 && webbrowser1->Busy() ? text : QString();
}

void TForm1::setUpRightPopupMenu() {
    rightPopupMenu = new QMenu(this);
    rightPopupMenu->setObjectName(QStringLiteral("rightPopupMenu"));
    const auto addItem = [this](const char* name, const QString& caption) {
        QAction* item = rightPopupMenu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setEnabled(false);
        return item;
    };
    N3 = addItem("N3", QStringLiteral("前进"));
    N2 = addItem("N2", QStringLiteral("后退"));
    N1 = addItem("N1", QStringLiteral("打印预览"));
}

void TForm1::setUpApplicationEvents() {
    ApplicationEvents1 = new ApplicationEvents(this);
    ApplicationEvents1->OnMessage = [this](QObject* receiver, QEvent* msg, bool& handled) {
        ApplicationEvents1Message(receiver, msg, handled);
    };
}

void TForm1::loadPresetPassword() {
    if (!services.readPresetPassword)
        return;
    services.readPresetPassword(this, [this](const QString& password, const QString& why) {
        ui->pwd->setText(password);
        if (password.isEmpty())
            QTextStream(stderr) << "tiku-shell: no preset login password is configured (" << why
                                << "); the login sends an empty password\n";
    });
}

void TForm1::connectHandlers() {
    ui->testtiaoma->installEventFilter(this);
    connect(ui->Button1, &QPushButton::clicked, this,
            Application::guarded([this] { Button1Click(); }));
    connect(ui->btn_back, &QToolButton::clicked, this,
            Application::guarded([this] { btn_backClick(); }));
    connect(ui->btn_prov, &QToolButton::clicked, this,
            Application::guarded([this] { btn_provClick(); }));
    connect(ui->SpeedButton1, &QToolButton::clicked, this,
            Application::guarded([this] { SpeedButton1Click(); }));
    connect(N2, &QAction::triggered, this, Application::guarded([this] { N2Click(); }));
    connect(N3, &QAction::triggered, this, Application::guarded([this] { N3Click(); }));
    connect(N1, &QAction::triggered, this, Application::guarded([this] { N1Click(); }));
    connect(ui->PageControl1, &PageControl::mouseDown, this,
            Application::guarded([this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                        bool doubleClick, QPoint pos) {
                PageControl1MouseDown(button, modifiers, doubleClick, pos.x(), pos.y());
            }));
}

void TForm1::connectPageChange() {
    connect(ui->PageControl1, &PageControl::activePageChanged, this,
            Application::guarded([this](TabSheet*) { PageControl1Change(); }));
}

void TForm1::addKeyboardShortcuts() {
    const auto add = [this](const QKeySequence& keys, void (TForm1::*handler)()) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this,
                Application::guarded([this, handler] { (this->*handler)(); }));
    };
    add(QKeySequence(Qt::Key_F5), &TForm1::reloadActivePage);
    add(QKeySequence(Qt::CTRL | Qt::Key_R), &TForm1::reloadActivePage);
    add(QKeySequence(Qt::ALT | Qt::Key_Left), &TForm1::backByKeyboard);
    add(QKeySequence(Qt::ALT | Qt::Key_Right), &TForm1::forwardByKeyboard);
}

void TForm1::wireBrowserEvents(Browser* browser) {
    browser->OnNewWindow2 = [this](Browser* sender, BrowserDispatch& ppDisp, bool& cancel) {
        WebBrowser1NewWindow2(sender, ppDisp, cancel);
    };
    browser->OnCommandStateChange = [this](Browser* sender, int command, bool enable) {
        WebBrowser1CommandStateChange(sender, command, enable);
    };
    browser->OnBeforeNavigate2 = [this](Browser* sender, BeforeNavigateArgs& args, bool& cancel) {
        WebBrowser1BeforeNavigate2(sender, args, cancel);
    };
    browser->OnDownloadBegin = [this](Browser* sender) { WebBrowser1DownloadBegin(sender); };
    browser->OnDownloadComplete = [this](Browser* sender) { WebBrowser1DownloadComplete(sender); };
    browser->OnTitleChange = [this](Browser* sender) { WebBrowser1TitleChange(sender); };
    browser->OnDownloadOnly = [this](Browser* sender) { WebBrowser1DownloadOnly(sender); };
    browser->OnWindowClosing = [this](Browser* sender) { WebBrowser1WindowClosing(sender); };
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->testtiaoma && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        // Both Enter keys are a carriage return, whatever text the platform attaches.
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        const QString text = press->text();
        QChar key = enter ? QChar(13) : (text.isEmpty() ? QChar() : text.front());
        Application::guard([&] { testtiaomaKeyPress(key); });
    }
    return QWidget::eventFilter(watched, event); // the key goes on to the field unchanged
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Application::guard([this] { FormShow(); });
}

// The window closes in steps, each of which may wait for pages or refuse: every page is asked
// (none is unloaded yet), running downloads are asked about, a job still being handed to a printer
// is waited for or asked about, the print header and footer are restored, the pages are unloaded,
// and only then does the window go. Whatever keeps it open leaves every page as it was.
void TForm1::closeEvent(QCloseEvent* event) {
    if (std::exchange(pagesClosed, false) || closedWithoutAsking) {
        event->accept();
        return;
    }
    event->ignore();
    if (pagesClosing->isAsking())
        return;
    const auto agreed = [this] {
        if (closeAgreedPages()) {
            pagesClosed = true;
            close();
        }
    };
    if (pagesClosing->ask(tabBrowsers(), PagesClosing::Ask, agreed,
                          [this](Browser* browser) { keepOpenFor(browser); }) &&
        closeAgreedPages())
        event->accept();
}

// True when the window may close at once; otherwise it closes itself once the pages are
// unloaded, or stays open.
bool TForm1::closeAgreedPages() {
    if (services.settleDownloads && !services.settleDownloads(this, true)) {
        closeDidNotHappen();
        return false;
    }
    // A job still being handed to a printer's queue is finished, or cancelled there, first.
    if (!settlePrintsBeforeClose(this, true)) {
        closeDidNotHappen();
        return false;
    }
    // A failing close step keeps the window open once, so the user sees why; closed again after
    // that box, the window closes.
    if (!Application::guard([this] { FormClose(); }) && !std::exchange(closeFailedBefore, true)) {
        closeDidNotHappen();
        return false;
    }
    const auto unloaded = [this] {
        pagesClosed = true;
        close();
    };
    const auto keptOpen = [this](Browser* browser) {
        Application::guard([this] { blankPageSetup(); });
        keepOpenFor(browser);
    };
    return pagesClosing->ask(tabBrowsers(), PagesClosing::Unload, unloaded, keptOpen);
}

// A page that keeps the window open is brought into view.
void TForm1::keepOpenFor(Browser* browser) {
    if (auto* sheet = qobject_cast<TabSheet*>(browser->parentWidget()))
        ui->PageControl1->setActivePage(sheet);
    closeDidNotHappen();
}

// The window stays: its pages may show their script dialogs again.
void TForm1::closeDidNotHappen() {
    allowScriptDialogsAgainIn(this);
}

void TForm1::closeWithoutAsking() {
    if (services.settleDownloads)
        Application::guard([this] { services.settleDownloads(this, false); });
    Application::guard([this] { (void)settlePrintsBeforeClose(this, false); });
    restorePageSetupQuietly();
    closedWithoutAsking = true;
    hide();
}

void TForm1::restorePageSetupQuietly() {
    try {
        FormClose();
    } catch (const ShellError& e) {
        QTextStream(stderr) << "tiku-shell: " << e.message() << "\n" << e.details() << "\n";
    } catch (const std::exception& e) {
        QTextStream(stderr) << "tiku-shell: " << e.what() << "\n";
    }
}

void TForm1::FormCreate() {
    blankPageSetup();
    createselfweb(QStringLiteral("http://") + services.serverSettings.startHost() +
                  QStringLiteral("/quillnet/"));
    // Sized once, at the designed size; after maximising the last panel takes the rest.
    StatusBar* bar = ui->StatusBar1;
    bar->setPanelWidth(0, outerWidth() -
                              (bar->panelWidth(1) + bar->panelWidth(2) + bar->panelWidth(3)));
}

// Pages printed while the window is open carry no header or footer.
void TForm1::blankPageSetup() {
    PageSetupWriter(QStringLiteral("header"), QString());
    PageSetupWriter(QStringLiteral("footer"), QString());
}

int TForm1::outerWidth() {
    // The frame is the platform's: it exists once the window does, even before it is shown.
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return width() + frame.left() + frame.right();
}

void TForm1::FormShow() {}

void TForm1::FormClose() {
    PageSetupWriter(QStringLiteral("header"), QStringLiteral("&w&b页码，&p/&P"));
    PageSetupWriter(QStringLiteral("footer"), QStringLiteral("&u&b&d"));
}

void TForm1::createselfweb(const QString& addr) {
    delete webbrowser1;
    delete newtabsheet;
    newtabsheet = new TabSheet;
    newtabsheet->setPageControl(ui->PageControl1);
    newtabsheet->setName(kMainTabName);
    webbrowser1 = services.createBrowser();
    newtabsheet->insertControl(webbrowser1);
    ui->PageControl1->setActivePage(newtabsheet);
    wireBrowserEvents(webbrowser1);
    webbrowser1->Navigate(addr);
    newtabsheet->setCaption(QStringLiteral("主界面"));
}

void TForm1::WebBrowser1NewWindow2(Browser*, BrowserDispatch& ppDisp, bool&) {
    ++sheeti;
    // Held until its browser is in, so a failure leaves no empty tab behind.
    auto sheet = std::make_unique<TabSheet>();
    sheet->setPageControl(ui->PageControl1);
    Browser* browser = services.createBrowser();
    sheet->insertControl(browser);
    ui->PageControl1->setActivePage(sheet.get());
    sheet->setName(kMainTabName + QString::number(sheeti));
    sheet->setCaption(QStringLiteral("双击关闭"));
    wireBrowserEvents(browser);
    ppDisp = browser->Application();
    sheet.release();
}

void TForm1::PageControl1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, bool DoubleClick,
                                   int, int) {
    if (Button == Qt::LeftButton && DoubleClick)
        closePopupTab(ui->PageControl1->ActivePage());
}

void TForm1::closePopupTab(TabSheet* sheet) {
    if (sheet && sheet->Name() != kMainTabName)
        closeSheetWhenItAgrees(sheet);
}

// A tab goes only when its page agrees; the decision which tab it is was made on the click.
void TForm1::closeSheetWhenItAgrees(TabSheet* sheet) {
    const QPointer<TabSheet> closing(sheet);
    const auto close = [this, closing](bool mayClose) {
        if (!mayClose || !closing)
            return;
        delete closing;
        freedMemory->releaseSoon();
    };
    if (auto* browser = qobject_cast<Browser*>(sheet->firstControl()))
        browser->RequestClose(close);
    else
        close(true);
}

QList<Browser*> TForm1::tabBrowsers() const {
    QList<Browser*> browsers;
    for (int i = 0; i < ui->PageControl1->PageCount(); ++i)
        if (auto* browser = qobject_cast<Browser*>(ui->PageControl1->Pages(i)->firstControl()))
            browsers.append(browser);
    return browsers;
}

// The toolbar follows the most recent notification: the browser now in view gives one, so
// back and forward offer what this tab can do.
void TForm1::PageControl1Change() {
    TabSheet* page = ui->PageControl1->ActivePage();
    if (auto* browser = page ? qobject_cast<Browser*>(page->firstControl()) : nullptr)
        browser->ReportCommandStates();
}

Browser* TForm1::activeBrowser() const {
    TabSheet* page = ui->PageControl1->ActivePage();
    auto* browser = page ? qobject_cast<Browser*>(page->firstControl()) : nullptr;
    if (!browser)
        throw ShellError(QStringLiteral("There is no page in view to act on"));
    return browser;
}

void TForm1::btn_backClick() {
    activeBrowser()->GoBack();
}

void TForm1::N2Click() {
    activeBrowser()->GoBack();
}

void TForm1::btn_provClick() {
    activeBrowser()->GoForward();
}

void TForm1::N3Click() {
    activeBrowser()->GoForward();
}

void TForm1::SpeedButton1Click() {
    printPreviewOf(activeBrowser());
}

void TForm1::N1Click() {
    printPreviewOf(activeBrowser());
}

void TForm1::printPreviewOf(Browser* browser) {
    // Only a command that is supported and enabled, and nothing more, is run.
    if (browser->QueryStatusWB(OLECMDID_PRINTPREVIEW) == (OLECMDF_SUPPORTED | OLECMDF_ENABLED))
        browser->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT);
}

void TForm1::WebBrowser1CommandStateChange(Browser*, int Command, bool Enable) {
    switch (Command) {
    case CSC_NAVIGATEFORWARD:
        N3->setEnabled(Enable);
        ui->btn_prov->setEnabled(Enable);
        break;
    case CSC_NAVIGATEBACK:
        ui->btn_back->setEnabled(Enable);
        N2->setEnabled(Enable);
        break;
    default:
        break;
    }
}

void TForm1::WebBrowser1BeforeNavigate2(Browser*, BeforeNavigateArgs&, bool&) {
    ui->StatusBar1->setPanelText(0, kSearching);
}

void TForm1::WebBrowser1DownloadBegin(Browser*) {
    ui->StatusBar1->setPanelText(0, kOpening);
}

void TForm1::WebBrowser1DownloadComplete(Browser*) {
    // Done only when the main tab has finished, whichever tab reported.
    if (!webbrowser1 || !webbrowser1->Busy())
        ui->StatusBar1->setPanelText(0, kDone);
    if (!noticeAfterLoad.isEmpty() && webbrowser1 && !webbrowser1->Busy())
        ui->StatusBar1->setPanelText(0, std::exchange(noticeAfterLoad, QString()));
}

void TForm1::ApplicationEvents1Message(QObject*, QEvent* Msg, bool& Handled) {
    if (Msg->type() != QEvent::MouseButtonPress)
        return;
    auto* press = static_cast<QMouseEvent*>(Msg);
    // While a popup (this menu among them), a modal box or a page's dialog is open, presses
    // belong to it.
    if (press->button() != Qt::RightButton || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget() || scriptDialogOpen())
        return;
    // The press's own screen position: not every windowing system reports the cursor's.
    rightPopupMenu->popup(press->globalPosition().toPoint());
    Handled = true;
}

void TForm1::testtiaomaKeyPress(QChar& Key) {
    if (Key != QChar(13))
        return;
    createselfweb(QStringLiteral("http://") + services.serverSettings.scanHost());
    ui->testtiaoma->setText(QString());
}

void TForm1::Button1Click() {
    const QByteArray body = adminLoginBody(ui->usname->text(), ui->pwd->text());
    if (!webbrowser1)
        throw ShellError(QStringLiteral("There is no main tab to log in from"));
    webbrowser1->Navigate2(kAdminLoginUrl, 0, QStringLiteral("NULL"), body, kFormContentType);
}

void TForm1::reloadActivePage() {
    activeBrowser()->Refresh();
}

// The keyboard goes through the toolbar's own handlers, and only when the toolbar offers them
// for the tab in view: the toolbar first learns that tab's state afresh, as another tab may
// have reported since.
void TForm1::backByKeyboard() {
    activeBrowser()->ReportCommandStates();
    if (ui->btn_back->isEnabled())
        btn_backClick();
}

void TForm1::forwardByKeyboard() {
    activeBrowser()->ReportCommandStates();
    if (ui->btn_prov->isEnabled())
        btn_provClick();
}
