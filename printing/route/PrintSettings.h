// SPDX-License-Identifier: MIT
#pragma once

#include <QPageLayout>
#include <QPageRanges>
#include <QString>

// What the user chose in the print dialog: where the paper goes and how it is laid out.
struct PrintSettings {
    enum class Destination { Printer, PdfFile };
    enum class Duplex { None, LongEdge, ShortEdge };

    Destination destination = Destination::PdfFile;
    QString printerName;        // the CUPS queue, for Destination::Printer
    QString printerDescription; // what the dialog showed for it
    QString pdfPath;            // the file to write, for Destination::PdfFile
    // The paper (the sheet), the pages' orientation and their margins; a page's own @page rules
    // win.
    QPageLayout layout;
    int pagesPerSheet = 1; // pages printed on each sheet: 1, 2 or 4
    QPageRanges pages;     // empty: every page
    int copies = 1;
    bool collate = true;
    Duplex duplex = Duplex::None;
    bool color = true;
    bool backgroundGraphics = true;
};
