// SPDX-License-Identifier: MIT
#include "printing/dialog/PrintPreviewDialog.h"

#include "app/Application.h"
#include "app/DesignedSize.h"
#include "printing/dialog/PageRangeText.h"
#include "printing/dialog/PaperSizes.h"
#include "printing/dialog/PdfFileName.h"
#include "printing/dialog/PdfPagesView.h"
#include "printing/route/PagesPerSheet.h"
#include "printing/route/PrintMargins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int kPdfDestination = -1;
constexpr int kAllPages = 0;
constexpr int kSomePages = 1;
// How long margin typing waits before the pages are made again.
constexpr int kRemakeDelayMs = 250;
// How long the print server may take to list its printers before the dialog says it is silent.
constexpr int kPrintServerWaitMs = 3000;
const QString kMaking = QStringLiteral("正在生成预览…");

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QComboBox* comboOf(const char* name, const QList<std::pair<QString, int>>& items) {
    auto* combo = named(new QComboBox, name);
    for (const auto& [text, value] : items)
        combo->addItem(text, value);
    return combo;
}

QDoubleSpinBox* marginBox(const char* name) {
    auto* box = named(new QDoubleSpinBox, name);
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

// A row's label that names `field`, for a row whose field is a layout of several widgets.
QLabel* labelFor(const QString& text, QWidget* field) {
    auto* label = new QLabel(text);
    label->setBuddy(field);
    return label;
}

template <class E> E comboValue(const QComboBox* combo) {
    return static_cast<E>(combo->currentData().toInt());
}

void selectValue(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

PrintPreviewDialog::PrintPreviewDialog(PdfMaker makePdf, QString documentTitle,
                                       PrintDialogServices services, QWidget* parent)
    : QDialog(parent), m_makePdf(std::move(makePdf)), m_title(std::move(documentTitle)),
      m_services(std::move(services)), m_remembered(m_services.choicesFile.read()),
      m_preview(named(new PdfPagesView, "preview")),
      m_pageCountLabel(named(new QLabel, "pageCount")), m_problem(named(new QLabel, "problem")),
      m_printServer(named(new QLabel, "printServer")),
      m_print(named(new QPushButton(QStringLiteral("打印")), "print")) {
    setWindowTitle(QStringLiteral("打印"));
    resize(designed(this, QSize(960, 680)));
    buildWindow();
    fillDestinations();
    // Printers a lookup knows at once are in place before the remembered choices are applied.
    lookUpPrinters();
    applyRemembered();
    connectChoices();
    makePreview();
}

void PrintPreviewDialog::buildWindow() {
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #c5221f"));
    m_problem->hide();

    auto* cancel = named(new QPushButton(QStringLiteral("取消")), "cancel");
    m_print->setDefault(true);
    connect(m_print, &QPushButton::clicked, this, Application::guarded([this] { accept(); }));
    connect(cancel, &QPushButton::clicked, this, Application::guarded([this] { reject(); }));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(cancel);

    auto* side = new QVBoxLayout;
    side->addWidget(m_pageCountLabel);
    side->addWidget(buildChoices());
    side->addWidget(m_problem);
    side->addStretch(1);
    side->addLayout(buttons);

    auto* whole = new QHBoxLayout(this);
    whole->addWidget(m_preview, 3);
    whole->addLayout(side, 2);
}

void PrintPreviewDialog::connectChoices() {
    const auto onChange = [this](auto signal, auto* sender, void (PrintPreviewDialog::*handler)()) {
        connect(sender, signal, this,
                Application::guarded([this, handler] { (this->*handler)(); }));
    };
    // What changes the paper has the PDF made again; the pages and colour only redraw it.
    onChange(&QComboBox::currentIndexChanged, m_destination,
             &PrintPreviewDialog::destinationChanged);
    onChange(&QComboBox::currentIndexChanged, m_paper, &PrintPreviewDialog::layoutChanged);
    onChange(&QComboBox::currentIndexChanged, m_orientation, &PrintPreviewDialog::layoutChanged);
    onChange(&QComboBox::currentIndexChanged, m_pagesPerSheet, &PrintPreviewDialog::layoutChanged);
    onChange(&QComboBox::currentIndexChanged, m_margins, &PrintPreviewDialog::layoutChanged);
    onChange(&QCheckBox::toggled, m_background, &PrintPreviewDialog::layoutChanged);
    for (QDoubleSpinBox* box : {m_marginLeft, m_marginTop, m_marginRight, m_marginBottom})
        connect(box, &QDoubleSpinBox::valueChanged, this,
                Application::guarded([this] { m_remake.start(kRemakeDelayMs); }));
    onChange(&QComboBox::currentIndexChanged, m_pagesChoice, &PrintPreviewDialog::pagesChanged);
    onChange(&QLineEdit::textChanged, m_pagesText, &PrintPreviewDialog::pagesChanged);
    onChange(&QComboBox::currentIndexChanged, m_color, &PrintPreviewDialog::pagesChanged);
    connect(m_copies, &QSpinBox::valueChanged, this,
            Application::guarded([this](int copies) { m_collate->setEnabled(copies > 1); }));

    m_remake.setSingleShot(true);
    connect(&m_remake, &QTimer::timeout, this, Application::guarded([this] { makePreview(); }));
    connect(&m_document, &PdfPageSource::loaded, this,
            Application::guarded([this](bool ok) { documentLoaded(ok); }));
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

QWidget* PrintPreviewDialog::buildChoices() {
    auto* box = new QWidget;
    m_form = new QFormLayout(box);
    m_form->setContentsMargins(0, 0, 0, 0);

    m_destination = named(new QComboBox, "destination");
    m_printServer->setWordWrap(true);
    m_printServer->hide();
    auto* destination = new QVBoxLayout;
    destination->addWidget(m_destination);
    destination->addWidget(m_printServer);
    m_form->addRow(labelFor(QStringLiteral("目标打印机"), m_destination), destination);

    m_pagesChoice = comboOf(
        "pages", {{QStringLiteral("全部"), kAllPages}, {QStringLiteral("自定义"), kSomePages}});
    m_pagesText = named(new QLineEdit, "pageRange");
    m_pagesText->setPlaceholderText(QStringLiteral("例如：1-5, 8, 11-13"));
    m_pagesText->setEnabled(false);
    auto* pages = new QVBoxLayout;
    pages->addWidget(m_pagesChoice);
    pages->addWidget(m_pagesText);
    m_form->addRow(labelFor(QStringLiteral("页码"), m_pagesChoice), pages);

    m_copies = named(new QSpinBox, "copies");
    m_copies->setRange(1, 999);
    m_collate = named(new QCheckBox(QStringLiteral("逐份打印")), "collate");
    m_collate->setEnabled(false);
    auto* copies = new QHBoxLayout;
    copies->addWidget(m_copies);
    copies->addWidget(m_collate);
    m_copiesRow = copies;
    m_form->addRow(labelFor(QStringLiteral("份数"), m_copies), copies);

    m_paper = named(new QComboBox, "paper");
    m_form->addRow(QStringLiteral("纸张尺寸"), m_paper);

    m_orientation = comboOf("orientation", {{QStringLiteral("纵向"), QPageLayout::Portrait},
                                            {QStringLiteral("横向"), QPageLayout::Landscape}});
    m_form->addRow(QStringLiteral("布局"), m_orientation);

    QList<std::pair<QString, int>> perSheet;
    for (const int pages : PagesPerSheet::offered())
        perSheet.append({QStringLiteral("%1 页").arg(pages), pages});
    m_pagesPerSheet = comboOf("pagesPerSheet", perSheet);
    m_form->addRow(QStringLiteral("每张纸打印"), m_pagesPerSheet);

    m_margins = comboOf("margins", {{QStringLiteral("默认"), int(MarginsChoice::Default)},
                                    {QStringLiteral("无"), int(MarginsChoice::None)},
                                    {QStringLiteral("最小值"), int(MarginsChoice::Minimum)},
                                    {QStringLiteral("自定义"), int(MarginsChoice::Custom)}});
    m_marginLeft = marginBox("marginLeft");
    m_marginTop = marginBox("marginTop");
    m_marginRight = marginBox("marginRight");
    m_marginBottom = marginBox("marginBottom");
    m_customMarginsBox = new QWidget;
    auto* custom = new QGridLayout(m_customMarginsBox);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->addWidget(new QLabel(QStringLiteral("上")), 0, 0);
    custom->addWidget(m_marginTop, 0, 1);
    custom->addWidget(new QLabel(QStringLiteral("下")), 0, 2);
    custom->addWidget(m_marginBottom, 0, 3);
    custom->addWidget(new QLabel(QStringLiteral("左")), 1, 0);
    custom->addWidget(m_marginLeft, 1, 1);
    custom->addWidget(new QLabel(QStringLiteral("右")), 1, 2);
    custom->addWidget(m_marginRight, 1, 3);
    auto* margins = new QVBoxLayout;
    margins->addWidget(m_margins);
    margins->addWidget(m_customMarginsBox);
    m_form->addRow(labelFor(QStringLiteral("边距"), m_margins), margins);

    m_duplex =
        comboOf("duplex",
                {{QStringLiteral("单面打印"), int(PrintSettings::Duplex::None)},
                 {QStringLiteral("双面打印（长边翻转）"), int(PrintSettings::Duplex::LongEdge)},
                 {QStringLiteral("双面打印（短边翻转）"), int(PrintSettings::Duplex::ShortEdge)}});
    m_form->addRow(QStringLiteral("双面打印"), m_duplex);

    m_color = comboOf("color", {{QStringLiteral("彩色"), 1}, {QStringLiteral("黑白"), 0}});
    m_form->addRow(QStringLiteral("颜色"), m_color);

    m_background = named(new QCheckBox(QStringLiteral("背景图形")), "backgroundGraphics");
    m_form->addRow(QStringLiteral("选项"), m_background);
    return box;
}

// Saving as PDF is there from the start; the printers go above it as they arrive.
void PrintPreviewDialog::fillDestinations() {
    m_destination->addItem(QStringLiteral("保存为 PDF"), kPdfDestination);
}

int PrintPreviewDialog::firstDestination() const {
    const RememberedPrintChoices& r = m_remembered;
    if (r.remembered && r.destination == PrintSettings::Destination::PdfFile)
        return kPdfDestination;
    // A remembered printer that is gone, or nothing remembered: the system's default printer,
    // or PDF where there is none.
    int destination = kPdfDestination;
    for (int i = 0; i < m_printers.size(); ++i)
        if (m_printers[i].isDefault)
            destination = i;
    for (int i = 0; i < m_printers.size(); ++i)
        if (r.remembered && r.destination == PrintSettings::Destination::Printer &&
            m_printers[i].name == r.printerName)
            destination = i;
    return destination;
}

void PrintPreviewDialog::applyRemembered() {
    const RememberedPrintChoices& r = m_remembered;
    selectValue(m_destination, firstDestination());
    fillPapers(r.paper);
    selectValue(m_orientation, r.orientation);
    selectValue(m_pagesPerSheet, r.pagesPerSheet);
    selectValue(m_margins, int(r.margins));
    m_marginLeft->setValue(r.customMargins.left());
    m_marginTop->setValue(r.customMargins.top());
    m_marginRight->setValue(r.customMargins.right());
    m_marginBottom->setValue(r.customMargins.bottom());
    m_background->setChecked(r.backgroundGraphics);
    m_collate->setChecked(r.collate);
    selectValue(m_duplex, int(r.duplex));
    selectValue(m_color, r.color ? 1 : 0);
    showDestinationOptions();
}

void PrintPreviewDialog::lookUpPrinters() {
    m_serverWait.setSingleShot(true);
    connect(&m_serverWait, &QTimer::timeout, this,
            Application::guarded([this] { serverSilent(); }));
    m_serverWait.start(kPrintServerWaitMs);
    m_services.printers(
        this,
        [self = QPointer(this)](const PrinterChoice& printer) {
            Application::guard([&] {
                if (self)
                    self->printerArrived(printer);
            });
        },
        [self = QPointer(this)] {
            Application::guard([&] {
                if (self)
                    self->printersDone();
            });
        });
}

void PrintPreviewDialog::printerArrived(const PrinterChoice& printer) {
    const int index = int(m_printers.size());
    m_printers.append(printer);
    {
        // The destination in view stays what it was as the list grows above it.
        const QSignalBlocker quiet(m_destination);
        m_destination->insertItem(index, printer.description, index);
        if (index == 0)
            m_destination->insertSeparator(1);
    }
    const int first = firstDestination();
    if (!m_destinationChosen && m_destination->currentData().toInt() != first) {
        m_choosingDestination = true;
        selectValue(m_destination, first);
        m_choosingDestination = false;
    }
}

void PrintPreviewDialog::printersDone() {
    m_printersKnown = true;
    m_serverWait.stop();
    m_printServer->hide();
}

void PrintPreviewDialog::serverSilent() {
    if (m_printersKnown)
        return;
    m_printServer->setText(
        QStringLiteral("打印服务器没有响应（%1），仍可保存为 PDF").arg(printServerName()));
    m_printServer->show();
}

void PrintPreviewDialog::fillPapers(const QPageSize& wanted) {
    const PrinterChoice* to = printer();
    m_papers = to && !to->papers.isEmpty() ? to->papers : PaperSizes::pdfPapers();
    qsizetype index = PaperSizes::indexOf(m_papers, wanted);
    if (index < 0 && to)
        index = PaperSizes::indexOf(m_papers, to->defaultPaper);
    if (index < 0)
        index = PaperSizes::indexOf(m_papers, QPageSize(QPageSize::A4));
    const QSignalBlocker quiet(m_paper);
    m_paper->clear();
    for (const QPageSize& paper : std::as_const(m_papers))
        m_paper->addItem(PaperSizes::displayName(paper));
    m_paper->setCurrentIndex(int(std::max<qsizetype>(index, 0)));
}

void PrintPreviewDialog::showDestinationOptions() {
    const PrinterChoice* to = printer();
    m_form->setRowVisible(m_copiesRow, to != nullptr);
    m_form->setRowVisible(m_duplex, to && to->duplex);
    m_form->setRowVisible(m_color, to && to->color && to->grayscale);
    m_customMarginsBox->setVisible(comboValue<MarginsChoice>(m_margins) == MarginsChoice::Custom);
    // Custom margins go no closer to the edge than the printer prints.
    const QMarginsF least = minimumMargins();
    m_marginLeft->setMinimum(least.left());
    m_marginTop->setMinimum(least.top());
    m_marginRight->setMinimum(least.right());
    m_marginBottom->setMinimum(least.bottom());
    m_print->setText(to ? QStringLiteral("打印") : QStringLiteral("保存"));
}

const PrinterChoice* PrintPreviewDialog::printer() const {
    const int index = m_destination->currentData().toInt();
    return index >= 0 && index < m_printers.size() ? &m_printers[index] : nullptr;
}

void PrintPreviewDialog::destinationChanged() {
    if (!m_choosingDestination)
        m_destinationChosen = true;
    fillPapers(m_papers.value(m_paper->currentIndex()));
    layoutChanged();
}

void PrintPreviewDialog::layoutChanged() {
    showDestinationOptions();
    m_remake.start(0);
}

QMarginsF PrintPreviewDialog::minimumMargins() const {
    const PrinterChoice* to = printer();
    const QPageSize paper = m_papers.value(m_paper->currentIndex());
    if (!to || !to->minimumMargins || !paper.isValid())
        return {};
    const QString key = to->name + QLatin1Char('\n') + paper.key();
    auto found = m_minimumMargins.constFind(key);
    if (found == m_minimumMargins.cend())
        found = m_minimumMargins.insert(key, to->minimumMargins(paper));
    return PrintMargins::orientedMinimum(*found,
                                         comboValue<QPageLayout::Orientation>(m_orientation));
}

PrintSettings PrintPreviewDialog::currentSettings() const {
    PrintSettings settings;
    const PrinterChoice* to = printer();
    settings.destination =
        to ? PrintSettings::Destination::Printer : PrintSettings::Destination::PdfFile;
    settings.printerName = to ? to->name : QString();
    settings.printerDescription = to ? to->description : QString();
    const QMarginsF custom(m_marginLeft->value(), m_marginTop->value(), m_marginRight->value(),
                           m_marginBottom->value());
    const QMarginsF margins =
        PrintMargins::marginsFor(comboValue<MarginsChoice>(m_margins), minimumMargins(), custom);
    settings.layout = QPageLayout(m_papers.value(m_paper->currentIndex()),
                                  comboValue<QPageLayout::Orientation>(m_orientation), margins,
                                  QPageLayout::Millimeter);
    settings.pagesPerSheet = pagesPerSheet();
    settings.copies = to ? m_copies->value() : 1;
    settings.collate = m_collate->isChecked();
    settings.duplex = to && to->duplex ? comboValue<PrintSettings::Duplex>(m_duplex)
                                       : PrintSettings::Duplex::None;
    settings.color = !(to && to->color && to->grayscale) || m_color->currentData().toInt() == 1;
    settings.backgroundGraphics = m_background->isChecked();
    return settings;
}

int PrintPreviewDialog::pagesPerSheet() const {
    return m_pagesPerSheet->currentData().toInt();
}

QString PrintPreviewDialog::layoutProblem() const {
    // Each page's own paper: its share of the sheet when several go on one.
    const QPageLayout layout = PagesPerSheet::pageLayout(currentSettings().layout, pagesPerSheet());
    const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
    if (!layout.isValid() || printable.width() < 10 || printable.height() < 10)
        return QStringLiteral("边距过大：纸张上没有可打印的地方");
    return {};
}

void PrintPreviewDialog::makePreview() {
    m_remake.stop();
    const quint64 generation = ++m_generation;
    m_state = Preview::Making;
    m_pageCount = -1;
    m_pageCountLabel->setText(kMaking);
    if (const QString problem = layoutProblem(); !problem.isEmpty()) {
        m_state = Preview::Failed;
        m_preview->showMessage(problem);
        m_pageCountLabel->clear();
        showProblem(problem);
        return;
    }
    // The pages shown stay until the new ones come, rather than flash at every change.
    if (m_preview->sheetCount() == 0)
        m_preview->showMessage(kMaking);
    if (!m_makePdf)
        return pdfArrived({}, QStringLiteral("没有要打印的页面"));
    QPointer<PrintPreviewDialog> self(this);
    m_makePdf(currentSettings(), [self, generation](const QByteArray& pdf, const QString& error) {
        Application::guard([&] {
            if (self && self->m_generation == generation)
                self->pdfArrived(pdf, error);
        });
    });
}

void PrintPreviewDialog::pdfArrived(const QByteArray& pdf, const QString& error) {
    if (pdf.isEmpty()) {
        const QString why = error.isEmpty() ? QStringLiteral("引擎没有生成任何页面") : error;
        m_state = Preview::Failed;
        m_pageCountLabel->clear();
        m_preview->showMessage(QStringLiteral("无法生成打印预览：%1").arg(why));
        m_printWhenReady = false;
        pagesChanged();
        return;
    }
    m_loadedGeneration = m_generation;
    m_document.load(pdf);
}

void PrintPreviewDialog::documentLoaded(bool ok) {
    // An earlier PDF still loading when a new one was asked for is not the preview any more.
    if (m_state != Preview::Making || m_loadedGeneration != m_generation)
        return;
    if (!ok) {
        m_state = Preview::Failed;
        m_pageCountLabel->clear();
        m_preview->showMessage(QStringLiteral("无法显示打印预览：生成的 PDF 无法读取"));
        m_printWhenReady = false;
        return;
    }
    m_state = Preview::Shown;
    m_pageCount = m_document.pageCount();
    pagesChanged();
    if (m_printWhenReady) {
        m_printWhenReady = false;
        accept();
    }
}

std::optional<QPageRanges> PrintPreviewDialog::chosenPages(QString* problem) const {
    if (m_pagesChoice->currentData().toInt() == kAllPages)
        return QPageRanges();
    if (m_state != Preview::Shown) {
        *problem = QStringLiteral("页数未知，无法按页码打印：请选择“全部”");
        return std::nullopt;
    }
    const PageRangeText read = PageRangeText::parse(m_pagesText->text(), m_pageCount);
    if (!read.ok()) {
        *problem = read.error;
        return std::nullopt;
    }
    return read.pages;
}

void PrintPreviewDialog::pagesChanged() {
    const bool some = m_pagesChoice->currentData().toInt() == kSomePages;
    m_pagesText->setEnabled(some);
    if (m_state != Preview::Shown) {
        showProblem(m_state == Preview::Making ? QString() : layoutProblem());
        return;
    }
    QString problem;
    const std::optional<QPageRanges> pages = chosenPages(&problem);
    // While a range is being typed, the preview keeps the last pages it could show.
    showProblem(some && m_pagesText->text().trimmed().isEmpty() ? QString() : problem);
    if (!pages)
        return;
    QList<int> shown;
    for (int page = 1; page <= m_pageCount; ++page)
        if (pages->isEmpty() || pages->contains(page))
            shown << page - 1;
    m_pageCountLabel->setText(pageCountText(int(shown.size()), pages->isEmpty()));
    const PrintSettings settings = currentSettings();
    m_preview->showPages(&m_document, shown, !settings.color,
                         {settings.pagesPerSheet, settings.layout.pageSize()});
}

QString PrintPreviewDialog::pageCountText(int shown, bool all) const {
    const int perSheet = pagesPerSheet();
    if (perSheet <= 1)
        return all ? QStringLiteral("共 %1 页").arg(m_pageCount)
                   : QStringLiteral("共 %1 页，打印其中 %2 页").arg(m_pageCount).arg(shown);
    // Several pages to a sheet: what comes out of the printer is sheets.
    const int sheets = PagesPerSheet::sheetCount(shown, perSheet);
    return all ? QStringLiteral("共 %1 张纸（%2 页）").arg(sheets).arg(m_pageCount)
               : QStringLiteral("共 %1 页，打印其中 %2 页（%3 张纸）")
                     .arg(m_pageCount)
                     .arg(shown)
                     .arg(sheets);
}

void PrintPreviewDialog::showProblem(const QString& problem) {
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

void PrintPreviewDialog::accept() {
    // What the user confirms is the destination in view: printers arriving now leave it be.
    m_destinationChosen = true;
    if (const QString problem = layoutProblem(); !problem.isEmpty())
        return showProblem(problem);
    // Pages chosen by number wait for the PDF that says how many there are.
    if (m_state == Preview::Making && m_pagesChoice->currentData().toInt() == kSomePages) {
        m_printWhenReady = true;
        return;
    }
    QString problem;
    const std::optional<QPageRanges> pages = chosenPages(&problem);
    if (!pages) {
        showProblem(problem);
        m_pagesText->setFocus();
        m_pagesText->selectAll();
        return;
    }
    PrintSettings settings = currentSettings();
    settings.pages = *pages;
    if (settings.destination == PrintSettings::Destination::PdfFile) {
        settings.pdfPath = m_services.askPdfPath(this, proposedPdfPath());
        if (settings.pdfPath.isEmpty())
            return;
    }
    remember(settings);
    m_chosen = settings;
    QDialog::accept();
}

QString PrintPreviewDialog::proposedPdfPath() const {
    QString folder = m_remembered.pdfFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(pdfFileNameFor(m_title));
}

void PrintPreviewDialog::remember(const PrintSettings& settings) {
    RememberedPrintChoices r = m_remembered;
    r.remembered = true;
    r.destination = settings.destination;
    if (settings.destination == PrintSettings::Destination::Printer)
        r.printerName = settings.printerName;
    else
        r.pdfFolder = QFileInfo(settings.pdfPath).absolutePath();
    r.paper = settings.layout.pageSize();
    r.orientation = settings.layout.orientation();
    r.pagesPerSheet = settings.pagesPerSheet;
    r.margins = comboValue<MarginsChoice>(m_margins);
    r.customMargins = QMarginsF(m_marginLeft->value(), m_marginTop->value(), m_marginRight->value(),
                                m_marginBottom->value());
    r.backgroundGraphics = settings.backgroundGraphics;
    r.collate = m_collate->isChecked();
    if (printer() && printer()->duplex)
        r.duplex = settings.duplex;
    if (printer() && printer()->grayscale)
        r.color = settings.color;
    m_services.choicesFile.write(r);
}

std::optional<PrintSettings> askPrintSettings(const PdfMaker& makePdf, const QString& documentTitle,
                                              QWidget* parent) {
    PrintPreviewDialog dialog(makePdf, documentTitle, PrintDialogServices(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}
