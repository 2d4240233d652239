// SPDX-License-Identifier: MIT
#pragma once

#include "printing/route/PrintMargins.h"
#include "printing/route/PrintSettings.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// What the print dialog keeps from one print to the next: the destination and how the paper is
// laid out, not the pages or the number of copies, which belong to one document.
struct RememberedPrintChoices {
    bool remembered = false; // false: nothing printed yet, every value is its default
    PrintSettings::Destination destination = PrintSettings::Destination::PdfFile;
    QString printerName;
    QPageSize paper; // invalid: the destination's default paper
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int pagesPerSheet = 1;
    MarginsChoice margins = MarginsChoice::Default;
    QMarginsF customMargins{10, 10, 10, 10}; // millimetres
    bool backgroundGraphics = true;
    bool color = true;
    bool collate = true;
    PrintSettings::Duplex duplex = PrintSettings::Duplex::None;
    QString pdfFolder; // empty: the user's documents folder
};

// The shell's own print settings file, print.conf beside the shell's settings
// ($XDG_CONFIG_HOME/tiku-shell/print.conf), apart from the user's tiku-shell.conf. A value the
// file does not hold, or holds spelled wrong, reads as its default. A file QSettings cannot parse
// is read as far as it can be, then set aside as print.conf.bak (with a warning), and the next
// choices go to a new one.
class RememberedPrintChoicesFile {
public:
    RememberedPrintChoicesFile();
    explicit RememberedPrintChoicesFile(QString path);

    const QString& path() const { return m_path; }
    RememberedPrintChoices read() const;
    // Returns false, with a warning on standard error, when the file cannot be written: the
    // print goes on, only the choices are not kept.
    bool write(const RememberedPrintChoices& choices) const;

private:
    QString m_path;
};
