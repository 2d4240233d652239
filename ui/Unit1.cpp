#include "ui/Unit1.h"

#include "app/Application.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/StatusBar.h"
#include "ui_Unit1.h"

#include <QCloseEvent>

TForm1* Form1 = nullptr;

namespace {

const QString kMainTabName = QStringLiteral("jasfirst");
const QString kWelcome = QStringLiteral("欢迎使用启衡题库网络集成系统");

} // namespace

// Resources in a static library are registered explicitly, or the linker drops them.
static void initResources() {
    Q_INIT_RESOURCE(tiku);
}

TForm1::TForm1(FormServices services_, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), services(std::move(services_)) {
    initResources();
    ui->setupUi(this);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setUpStatusPanels();
    connectHandlers();
    Form1 = this;
    // An error here is reported and skips the rest of FormCreate; the window is still made.
    Application::guard([this] { FormCreate(); });
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::setUpStatusPanels() {
    StatusBar* bar = ui->StatusBar1;
    bar->addPanel(kWelcome, 300, Qt::AlignLeft);
    bar->addPanel(QStringLiteral("当前位置：澜屿题库"), 120, Qt::AlignHCenter);
    bar->addPanel(kWelcome, 260, Qt::AlignHCenter);
    bar->addPanel(kWelcome, 100, Qt::AlignHCenter);
}

void TForm1::connectHandlers() {
    connect(ui->PageControl1, &PageControl::mouseDown, this,
            Application::guarded([this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                        bool doubleClick, QPoint pos) {
                PageControl1MouseDown(button, modifiers, doubleClick, pos.x(), pos.y());
            }));
}

void TForm1::wireBrowserEvents(Browser* browser) {
    browser->OnNewWindow2 = [this](Browser* sender, BrowserDispatch& ppDisp, bool& cancel) {
        WebBrowser1NewWindow2(sender, ppDisp, cancel);
    };
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Application::guard([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A failing close step keeps the window open.
    if (Application::guard([this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TForm1::FormCreate() {
    createselfweb(QStringLiteral("http://") + services.serverSettings.startHost() +
                  QStringLiteral("/quillnet/"));
    // Sized once, at the designed size; after maximising the last panel takes the rest.
    StatusBar* bar = ui->StatusBar1;
    bar->setPanelWidth(0, frameGeometry().width() -
                              (bar->panelWidth(1) + bar->panelWidth(2) + bar->panelWidth(3)));
}

void TForm1::FormShow() {}

void TForm1::FormClose() {}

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
    TabSheet* active = ui->PageControl1->ActivePage();
    if (Button == Qt::LeftButton && DoubleClick && active && active->Name() != kMainTabName)
        delete active;
}
