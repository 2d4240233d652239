#include "browser/PagePrinter.h"

#include "app/Application.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>

namespace {

bool showPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    return dialog.exec() == QDialog::Accepted;
}

PagePrinter::PrintDialog& currentDialog() {
    static PagePrinter::PrintDialog dialog = showPrintDialog;
    return dialog;
}

} // namespace

PagePrinter::PagePrinter(QWebEngineView* view) : QObject(view), m_view(view) {
    connect(view, &QWebEngineView::printFinished, this, [this](bool ok) {
        if (!m_printer)
            return; // a print preview's rendering, not ours
        m_printer.reset();
        if (!ok)
            Application::showException(QStringLiteral("The page could not be printed"));
        emit finished(ok);
    });
}

PagePrinter::~PagePrinter() = default;

void PagePrinter::setPrintDialog(PrintDialog dialog) {
    currentDialog() = dialog ? std::move(dialog) : PrintDialog(showPrintDialog);
}

bool PagePrinter::print() {
    if (m_printer || !m_view)
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The engine rasterises what it prints; 300 dpi keeps small print legible.
    printer->setResolution(300);
    if (!currentDialog()(*printer, m_view->window()))
        return false;
    m_printer = std::move(printer);
    m_view->print(m_printer.get());
    return true;
}
