// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPageSize>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

class PdfPageSheet;
class PdfPageSource;
class QLabel;
class QVBoxLayout;

// How the preview's pages go onto sheets: `perSheet` to a sheet of `paper`.
struct PreviewSheets {
    int perSheet = 1;
    QPageSize paper;
};

// The print preview's pages: chosen pages of a PDF one under the other as white sheets, each as
// wide as the view, with its page number under it; several pages to a sheet where the print puts
// them so; in shades of grey for a print without colour. Or a message in their place, while the
// PDF is made or when it cannot be.
class PdfPagesView : public QScrollArea {
    Q_OBJECT
public:
    explicit PdfPagesView(QWidget* parent = nullptr);

    // Shows `pages` (0-based) of `source`, which must keep its PDF while shown.
    void showPages(PdfPageSource* source, const QList<int>& pages, bool grayscale,
                   const PreviewSheets& sheets = {});
    void showMessage(const QString& text);

    // What is shown: the sheets made so far (drawing any not drawn yet), the message.
    int sheetCount() const { return int(m_sheets.size()); }
    QList<QImage> sheets() const;
    QString message() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void clear();
    void pageDrawn(int page, QSize pixels, const QImage& image);
    void addSheets(quint64 layout, qsizetype from);
    PdfPageSheet* sheetOf(const QList<int>& pages, int width) const;

    QWidget* m_content;
    QVBoxLayout* m_column;
    QLabel* m_message;
    QPointer<PdfPageSource> m_document;
    QList<int> m_pages;
    bool m_grayscale = false;
    PreviewSheets m_sheetsOf;
    QList<PdfPageSheet*> m_sheets;
    QTimer m_resized;
    quint64 m_layout = 0; // the sheets being laid out: a later redraw stops an earlier one
};
