// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QThread>

class PdfPageReader;

// The pages of one PDF for the print preview, read and drawn by QtPdf on a thread of their own,
// so that however long the paper, the window goes on answering while they are: parsing a
// 600-page PDF or drawing one of its pages can take QtPdf seconds.
class PdfPageSource : public QObject {
    Q_OBJECT
public:
    explicit PdfPageSource(QObject* parent = nullptr);
    ~PdfPageSource() override;

    // Reads `pdf` in place of the PDF before; `loaded` follows, unless another one is loaded
    // first. Until then the source has no pages.
    void load(const QByteArray& pdf);
    int pageCount() const { return int(m_sizes.size()); }
    // In points; empty for a page it does not have.
    QSizeF pagePointSize(int page) const { return m_sizes.value(page); }

    // Asks for `page` drawn `pixels` large; `drawn` follows.
    void requestPage(int page, QSize pixels);
    // The same, waited for.
    QImage drawNow(int page, QSize pixels);

signals:
    void loaded(bool ok);
    void drawn(int page, QSize pixels, const QImage& image);

private:
    void onLoaded(quint64 generation, bool ok, const QList<QSizeF>& sizes);

    QThread m_thread;
    PdfPageReader* m_reader;
    quint64 m_generation = 0; // of the PDF last asked to be read
    QList<QSizeF> m_sizes;    // of its pages, once read
};
