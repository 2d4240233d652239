// SPDX-License-Identifier: MIT
#include "printing/dialog/PrinterList.h"

#include "printing/dialog/SystemPrinterLookup.h"

#include <QHash>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#ifdef Q_OS_UNIX
#include <cups/cups.h>
#endif

namespace {

// The edges `info` cannot print on each of `papers`, upright, keyed by the paper's key. One
// printer object for them all: each one made asks the print server again.
QHash<QString, QMarginsF> printerMinimumMargins(const QPrinterInfo& info,
                                                const QList<QPageSize>& papers) {
    QHash<QString, QMarginsF> margins;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    for (const QPageSize& paper : papers) {
        printer.setPageSize(paper);
        QPageLayout layout = printer.pageLayout();
        layout.setUnits(QPageLayout::Millimeter);
        margins.insert(paper.key(), layout.minimumMargins());
    }
    return margins;
}

PrinterChoice choiceOf(const QPrinterInfo& info, bool isDefault) {
    PrinterChoice printer;
    printer.name = info.printerName();
    printer.description = info.description().isEmpty() ? info.printerName() : info.description();
    printer.isDefault = isDefault;
    printer.papers = info.supportedPageSizes();
    printer.defaultPaper = info.defaultPageSize();
    const QList<QPrinter::DuplexMode> duplex = info.supportedDuplexModes();
    printer.duplex =
        duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
    const QList<QPrinter::ColorMode> colors = info.supportedColorModes();
    printer.color = colors.isEmpty() || colors.contains(QPrinter::Color);
    printer.grayscale = colors.contains(QPrinter::GrayScale);
    const QHash<QString, QMarginsF> margins = printerMinimumMargins(info, printer.papers);
    printer.minimumMargins = [margins](const QPageSize& paper) {
        return margins.value(paper.key());
    };
    return printer;
}

} // namespace

void findSystemPrinters(const std::function<void(const PrinterChoice&)>& found) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QString& name : names) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (!info.isNull())
            found(choiceOf(info, name == defaultName));
    }
}

QList<PrinterChoice> systemPrinters() {
    QList<PrinterChoice> printers;
    findSystemPrinters([&](const PrinterChoice& printer) { printers << printer; });
    return printers;
}

PrinterSource systemPrinterSource() {
    return PrinterSource(
        [](QObject* context, PrinterSource::Found found, PrinterSource::Done done) {
            SystemPrinterLookup::instance().lookUp(context, std::move(found), std::move(done));
        });
}

QString printServerName() {
#ifdef Q_OS_UNIX
    const QString server = QString::fromUtf8(cupsServer());
    if (server.startsWith(QLatin1Char('/')))
        return QStringLiteral("本机");
    return QStringLiteral("%1:%2").arg(server).arg(ippPort());
#else
    return QStringLiteral("本机");
#endif
}
