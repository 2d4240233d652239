// SPDX-License-Identifier: MIT
#pragma once

#include "printing/dialog/PdfPageSource.h"
#include "printing/dialog/PdfSavePath.h"
#include "printing/dialog/PrintDialog.h"
#include "printing/dialog/PrinterList.h"
#include "printing/dialog/RememberedPrintChoices.h"

#include <QDialog>
#include <QHash>
#include <QTimer>
#include <optional>

class PdfPagesView;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What the print dialog asks the system: the printers, where choices are remembered, where a
// PDF goes. Tests hand in their own.
struct PrintDialogServices {
    PrinterSource printers = systemPrinterSource();
    RememberedPrintChoicesFile choicesFile;
    PdfSavePathQuestion askPdfPath = askPdfSavePath;
};

// The print dialog, as a browser's print preview: the pages as they will come out beside the
// choices of destination, pages, copies, paper, orientation, pages per sheet, margins,
// background graphics, duplex and colour. A change of layout has the PDF made again; Enter prints,
// Esc cancels.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    PrintPreviewDialog(PdfMaker makePdf, QString documentTitle, PrintDialogServices services,
                       QWidget* parent = nullptr);
    ~PrintPreviewDialog() override;

    // The user's choice once the dialog is accepted.
    const std::optional<PrintSettings>& chosen() const { return m_chosen; }
    // The pages of the PDF shown; -1 while it is being made or when it could not be.
    int pageCount() const { return m_pageCount; }
    // Whether every printer has arrived; till then the destinations grow as they come.
    bool printersKnown() const { return m_printersKnown; }

public slots:
    void accept() override;

private:
    void buildWindow();
    QWidget* buildChoices();
    void connectChoices();
    void fillDestinations();
    void applyRemembered();
    void lookUpPrinters();
    void printerArrived(const PrinterChoice& printer);
    void printersDone();
    void serverSilent();
    // The printer to start on among those arrived: the remembered one, else the default; -1 for
    // PDF.
    int firstDestination() const;
    void fillPapers(const QPageSize& wanted);
    void showDestinationOptions();

    void destinationChanged();
    void layoutChanged();
    void makePreview();
    void pdfArrived(const QByteArray& pdf, const QString& error);
    void documentLoaded(bool ok);
    void pagesChanged();

    const PrinterChoice* printer() const;
    bool toPdf() const { return printer() == nullptr; }
    QMarginsF minimumMargins() const;
    PrintSettings currentSettings() const;
    // The pages to print (empty: all), or the reason they cannot be.
    std::optional<QPageRanges> chosenPages(QString* problem) const;
    int pagesPerSheet() const;
    // What the count above the preview says of `shown` pages, `all` of them or some.
    QString pageCountText(int shown, bool all) const;
    QString layoutProblem() const;
    void showProblem(const QString& problem);
    void finish();
    QString proposedPdfPath() const;
    void remember(const PrintSettings& settings);

    PdfMaker m_makePdf;
    QString m_title;
    PrintDialogServices m_services;
    QList<PrinterChoice> m_printers;
    RememberedPrintChoices m_remembered;
    QList<QPageSize> m_papers;
    mutable QHash<QString, QMarginsF> m_minimumMargins;

    PdfPagesView* m_preview;
    QFormLayout* m_form = nullptr;
    QComboBox* m_destination = nullptr;
    QComboBox* m_pagesChoice = nullptr;
    QLineEdit* m_pagesText = nullptr;
    QLayout* m_copiesRow = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
    QComboBox* m_paper = nullptr;
    QComboBox* m_orientation = nullptr;
    QComboBox* m_pagesPerSheet = nullptr;
    QComboBox* m_margins = nullptr;
    QWidget* m_customMarginsBox = nullptr;
    QDoubleSpinBox* m_marginLeft = nullptr;
    QDoubleSpinBox* m_marginTop = nullptr;
    QDoubleSpinBox* m_marginRight = nullptr;
    QDoubleSpinBox* m_marginBottom = nullptr;
    QCheckBox* m_background = nullptr;
    QComboBox* m_duplex = nullptr;
    QComboBox* m_color = nullptr;
    QLabel* m_pageCountLabel;
    QLabel* m_problem;
    QLabel* m_printServer; // says the print server has not answered
    QPushButton* m_print;

    QTimer m_remake;
    QTimer m_serverWait; // how long the print server may take before the dialog says so
    bool m_printersKnown = false;
    bool m_destinationChosen = false; // by the user: printers arriving later leave it be
    bool m_choosingDestination = false;
    quint64 m_generation = 0;       // of the latest PDF asked for
    quint64 m_loadedGeneration = 0; // of the PDF m_document reads
    PdfPageSource m_document;
    // Where the preview is: its PDF being made, shown (m_pageCount pages), or not to be had.
    enum class Preview { Making, Shown, Failed };
    Preview m_state = Preview::Making;
    int m_pageCount = -1;
    bool m_printWhenReady = false;
    std::optional<PrintSettings> m_chosen;
};
