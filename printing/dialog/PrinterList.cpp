// SPDX-License-Identifier: MIT
#include "printing/dialog/PrinterList.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QMarginsF printerMinimumMargins(const QPrinterInfo& info, const QPageSize& paper) {
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageSize(paper);
    printer.setPageOrientation(QPageLayout::Portrait);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

} // namespace

QList<PrinterChoice> systemPrinters() {
    QList<PrinterChoice> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        PrinterChoice printer;
        printer.name = info.printerName();
        printer.description =
            info.description().isEmpty() ? info.printerName() : info.description();
        printer.isDefault = info.isDefault();
        printer.papers = info.supportedPageSizes();
        printer.defaultPaper = info.defaultPageSize();
        const QList<QPrinter::DuplexMode> duplex = info.supportedDuplexModes();
        printer.duplex =
            duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
        const QList<QPrinter::ColorMode> colors = info.supportedColorModes();
        printer.color = colors.isEmpty() || colors.contains(QPrinter::Color);
        printer.grayscale = colors.contains(QPrinter::GrayScale);
        printer.minimumMargins = [info](const QPageSize& paper) {
            return printerMinimumMargins(info, paper);
        };
        printers << printer;
    }
    return printers;
}
