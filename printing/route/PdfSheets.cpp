// SPDX-License-Identifier: MIT
#include "printing/route/PdfSheets.h"

#include "printing/route/PagesPerSheet.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

namespace {

using Rectangle = QPDFObjectHandle::Rectangle;

// What a page's form XObject covers once drawn: its box through its own matrix, which turns it
// as the page's /Rotate did.
QSizeF drawnSize(QPDFObjectHandle form) {
    QPDFObjectHandle dict = form.getDict();
    Rectangle box = dict.getKey("/BBox").getArrayAsRectangle();
    if (QPDFObjectHandle matrix = dict.getKey("/Matrix"); matrix.isMatrix())
        box = QPDFMatrix(matrix.getArrayAsMatrix()).transformRectangle(box);
    return {box.urx - box.llx, box.ury - box.lly};
}

// A new page of `size` (points) drawing each of `forms` in its place (points from the top-left
// corner, as PagesPerSheet gives them).
QPDFObjectHandle sheetPage(QPDF& pdf, const PagesPerSheet::Sheet& sheet,
                           const std::vector<QPDFObjectHandle>& forms) {
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                     Rectangle(0, 0, sheet.size.width(), sheet.size.height())));
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    QPDFPageObjectHelper helper(page);
    std::string content;
    for (std::size_t i = 0; i < forms.size() && qsizetype(i) < sheet.places.size(); ++i) {
        const QRectF place = sheet.places[qsizetype(i)];
        if (place.isEmpty())
            continue;
        const std::string name = "/P" + std::to_string(i + 1);
        xobjects.replaceKey(name, forms[i]);
        // PDF measures up from the bottom edge.
        const Rectangle rect(place.left(), sheet.size.height() - place.bottom(), place.right(),
                             sheet.size.height() - place.top());
        content += helper.placeFormXObject(forms[i], name, rect, false, true, true);
    }
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    return page;
}

} // namespace

namespace {

// `pdf` with its pages, `per` at a time, drawn on the sheets `sheetFor` gives for them (the
// index of their first page and the sizes they are drawn at).
QByteArray rebuilt(const QByteArray& pdf, std::size_t per,
                   const std::function<PagesPerSheet::Sheet(int, const QList<QSizeF>&)>& sheetFor,
                   QString* error) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("paper", pdf.constData(), size_t(pdf.size()));
        QPDFPageDocumentHelper pages(document);
        const std::vector<QPDFPageObjectHelper> originals = pages.getAllPages();
        if (originals.empty())
            throw std::runtime_error("the PDF has no pages");

        std::vector<QPDFObjectHandle> sheets;
        for (std::size_t first = 0; first < originals.size(); first += per) {
            std::vector<QPDFObjectHandle> forms;
            QList<QSizeF> sizes;
            for (std::size_t i = first; i < originals.size() && i < first + per; ++i) {
                // The page's contents are read as the file is written: the page object stays
                // in the document after it leaves the page tree.
                QPDFPageObjectHelper page = originals[i];
                forms.push_back(page.getFormXObjectForPage());
                sizes << drawnSize(forms.back());
            }
            sheets.push_back(sheetPage(document, sheetFor(int(first), sizes), forms));
        }
        for (QPDFPageObjectHelper page : originals)
            pages.removePage(page);
        for (QPDFObjectHandle& sheet : sheets)
            pages.addPage(QPDFPageObjectHelper(sheet), false);

        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                          qsizetype(out->getSize()));
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("无法把页面排到纸张上：%1").arg(QString::fromUtf8(e.what()));
        return {};
    }
}

} // namespace

QByteArray placePagesOnSheets(const QByteArray& pdf, const QPageSize& paper, int perSheet,
                              QString* error) {
    return rebuilt(
        pdf, std::size_t(std::max(1, perSheet)),
        [&](int, const QList<QSizeF>& sizes) {
            return PagesPerSheet::sheetFor(paper, perSheet, sizes);
        },
        error);
}

QByteArray placePagesOnPapers(const QByteArray& pdf,
                              const std::function<PagesPerSheet::Sheet(int, QSizeF)>& paperFor,
                              QString* error) {
    return rebuilt(
        pdf, 1,
        [&](int index, const QList<QSizeF>& sizes) { return paperFor(index, sizes.value(0)); },
        error);
}
