// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfPageSource.h"

#include <QBuffer>
#include <QPdfDocument>

// Lives on the source's thread; every QtPdf call of the preview is made there.
class PdfPageReader : public QObject {
public:
    bool read(const QByteArray& pdf, QList<QSizeF>* sizes) {
        m_document.close();
        m_bytes.close();
        m_bytes.setData(pdf);
        m_bytes.open(QIODevice::ReadOnly);
        // A buffer is read at once: the status is final when load() returns.
        m_document.load(&m_bytes);
        if (m_document.status() != QPdfDocument::Status::Ready)
            return false;
        for (int page = 0; page < m_document.pageCount(); ++page)
            *sizes << m_document.pagePointSize(page);
        return true;
    }
    QImage draw(int page, QSize pixels) { return m_document.render(page, pixels); }

private:
    QBuffer m_bytes; // what m_document reads: goes after it
    QPdfDocument m_document{nullptr};
};

PdfPageSource::PdfPageSource(QObject* parent) : QObject(parent), m_reader(new PdfPageReader) {
    m_reader->moveToThread(&m_thread);
    m_thread.start();
}

PdfPageSource::~PdfPageSource() {
    // What the reader still has to do is dropped; what it hands back is not delivered (Qt drops
    // the calls queued for an object that is gone).
    m_thread.quit();
    m_thread.wait();
    delete m_reader;
}

void PdfPageSource::load(const QByteArray& pdf) {
    const quint64 generation = ++m_generation;
    m_sizes.clear();
    QMetaObject::invokeMethod(m_reader, [this, pdf, generation] {
        QList<QSizeF> sizes;
        const bool ok = m_reader->read(pdf, &sizes);
        QMetaObject::invokeMethod(
            this, [this, generation, ok, sizes] { onLoaded(generation, ok, sizes); },
            Qt::QueuedConnection);
    });
}

void PdfPageSource::onLoaded(quint64 generation, bool ok, const QList<QSizeF>& sizes) {
    if (generation != m_generation)
        return;
    m_sizes = ok ? sizes : QList<QSizeF>();
    emit loaded(ok);
}

void PdfPageSource::requestPage(int page, QSize pixels) {
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(m_reader, [this, page, pixels, generation] {
        const QImage image = m_reader->draw(page, pixels);
        QMetaObject::invokeMethod(
            this,
            [this, generation, page, pixels, image] {
                if (generation == m_generation)
                    emit drawn(page, pixels, image);
            },
            Qt::QueuedConnection);
    });
}

QImage PdfPageSource::drawNow(int page, QSize pixels) {
    QImage image;
    QMetaObject::invokeMethod(
        m_reader, [&] { image = m_reader->draw(page, pixels); }, Qt::BlockingQueuedConnection);
    return image;
}
