// SPDX-License-Identifier: MIT
#pragma once

#include "browser/PagePrinter.h"

#include <QString>
#include <optional>

// The print dialog answered by the test instead of a person, for as long as this lives (one at a
// time): each time a page prints, `answer` gives the settings chosen; with none, the user
// cancels. `asked` counts the times it was opened.
class ScriptedPrintDialog {
public:
    ScriptedPrintDialog() {
        PagePrinter::setSettingsDialog([this](const PdfMaker& makePdf, const QString& title,
                                              QWidget* parent) -> std::optional<PrintSettings> {
            ++asked;
            return answer ? answer(makePdf, title, parent) : std::nullopt;
        });
    }
    // Prints into the PDF file `pdfPath` every time.
    explicit ScriptedPrintDialog(const QString& pdfPath) : ScriptedPrintDialog() {
        answer = [pdfPath](const PdfMaker&, const QString&, QWidget*) {
            PrintSettings settings;
            settings.pdfPath = pdfPath;
            return std::optional<PrintSettings>(settings);
        };
    }
    ~ScriptedPrintDialog() { PagePrinter::setSettingsDialog(nullptr); }
    ScriptedPrintDialog(const ScriptedPrintDialog&) = delete;
    ScriptedPrintDialog& operator=(const ScriptedPrintDialog&) = delete;

    PagePrinter::SettingsDialog answer;
    int asked = 0;
};
