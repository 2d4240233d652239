// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class PdfPageSource;

// One page of a PDF as a white sheet of a given width, drawn the first time it comes into view,
// so that a long document costs only the pages looked at. It is drawn off the window's thread:
// the sheet stays white until its picture comes.
class PdfPageSheet : public QWidget {
    Q_OBJECT
public:
    PdfPageSheet(PdfPageSource* source, int page, bool grayscale, int width,
                 QWidget* parent = nullptr);

    int page() const { return m_page; }
    // The sheet as drawn, drawing it now (and waiting for it) if it has not been yet.
    QImage image();
    // The picture of the page asked for has come.
    void setDrawn(QSize pixels, const QImage& page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pixels() const;

    QPointer<PdfPageSource> m_source;
    int m_page;
    bool m_grayscale;
    bool m_asked = false;
    QImage m_image;
};
