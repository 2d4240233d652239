// SPDX-License-Identifier: MIT
#include "printing/dialog/RememberedPrintChoices.h"

#include "printing/route/PagesPerSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSizeF>
#include <QStandardPaths>
#include <QtDebug>
#include <array>
#include <utility>

namespace {

template <class E, std::size_t N>
E fromWord(const QVariant& value, const std::array<std::pair<E, const char*>, N>& words,
           E fallback) {
    const QString word = value.toString();
    for (const auto& [e, text] : words)
        if (word == QLatin1String(text))
            return e;
    return fallback;
}

template <class E, std::size_t N>
QString toWord(E e, const std::array<std::pair<E, const char*>, N>& words) {
    for (const auto& [known, text] : words)
        if (known == e)
            return QLatin1String(text);
    return {};
}

using Destination = PrintSettings::Destination;
using Duplex = PrintSettings::Duplex;

constexpr std::array<std::pair<Destination, const char*>, 2> kDestinations{
    {{Destination::Printer, "printer"}, {Destination::PdfFile, "pdf"}}};
constexpr std::array<std::pair<QPageLayout::Orientation, const char*>, 2> kOrientations{
    {{QPageLayout::Portrait, "portrait"}, {QPageLayout::Landscape, "landscape"}}};
constexpr std::array<std::pair<MarginsChoice, const char*>, 4> kMargins{
    {{MarginsChoice::Default, "default"},
     {MarginsChoice::None, "none"},
     {MarginsChoice::Minimum, "minimum"},
     {MarginsChoice::Custom, "custom"}}};
constexpr std::array<std::pair<Duplex, const char*>, 3> kDuplex{
    {{Duplex::None, "none"}, {Duplex::LongEdge, "long-edge"}, {Duplex::ShortEdge, "short-edge"}}};

double millimetres(const QVariant& value, double fallback) {
    bool ok = false;
    const double mm = value.toDouble(&ok);
    return ok && mm >= 0 && mm <= 1000 ? mm : fallback;
}

int pagesPerSheet(const QVariant& value, int fallback) {
    bool ok = false;
    const int pages = value.toString().toInt(&ok);
    return ok && PagesPerSheet::isOffered(pages) ? pages : fallback;
}

bool flag(const QVariant& value, bool fallback) {
    const QString word = value.toString();
    if (word == QLatin1String("true"))
        return true;
    if (word == QLatin1String("false"))
        return false;
    return fallback;
}

QPageSize paperFrom(const QSettings& file) {
    const double width = millimetres(file.value(QStringLiteral("paper_width_mm")), 0);
    const double height = millimetres(file.value(QStringLiteral("paper_height_mm")), 0);
    if (width <= 0 || height <= 0)
        return {};
    return QPageSize(QSizeF(width, height), QPageSize::Millimeter,
                     file.value(QStringLiteral("paper_name")).toString());
}

// Moves a file QSettings cannot read out of the way, as print.conf.bak (.bak.1, ... beside
// earlier copies), so that the next choices are written to a new one; QSettings never writes over
// a file it could not read. A file that cannot be moved stays, with a warning.
void setAside(const QString& path) {
    QString copy = path + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".bak.%1").arg(n);
    if (QFile::rename(path, copy)) {
        qWarning().noquote() << QStringLiteral(
                                    "打印设置文件 %1 无法读取，已另存为 %2，将重新写入。")
                                    .arg(path, copy);
        return;
    }
    qWarning().noquote()
        << QStringLiteral("打印设置文件 %1 无法读取，也无法另存为 %2。").arg(path, copy);
}

} // namespace

RememberedPrintChoicesFile::RememberedPrintChoicesFile()
    : m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
             QStringLiteral("/tiku-shell/print.conf")) {}

RememberedPrintChoicesFile::RememberedPrintChoicesFile(QString path) : m_path(std::move(path)) {}

RememberedPrintChoices RememberedPrintChoicesFile::read() const {
    RememberedPrintChoices choices;
    if (!QFileInfo(m_path).isFile())
        return choices;
    QSettings file(m_path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("print"));
    const QVariant destination = file.value(QStringLiteral("destination"));
    choices.remembered = destination.isValid();
    choices.destination = fromWord(destination, kDestinations, choices.destination);
    choices.printerName = file.value(QStringLiteral("printer")).toString();
    choices.paper = paperFrom(file);
    choices.orientation =
        fromWord(file.value(QStringLiteral("orientation")), kOrientations, choices.orientation);
    choices.pagesPerSheet =
        pagesPerSheet(file.value(QStringLiteral("pages_per_sheet")), choices.pagesPerSheet);
    choices.margins = fromWord(file.value(QStringLiteral("margins")), kMargins, choices.margins);
    const QMarginsF& c = choices.customMargins;
    choices.customMargins =
        QMarginsF(millimetres(file.value(QStringLiteral("margin_left_mm")), c.left()),
                  millimetres(file.value(QStringLiteral("margin_top_mm")), c.top()),
                  millimetres(file.value(QStringLiteral("margin_right_mm")), c.right()),
                  millimetres(file.value(QStringLiteral("margin_bottom_mm")), c.bottom()));
    choices.backgroundGraphics =
        flag(file.value(QStringLiteral("background_graphics")), choices.backgroundGraphics);
    choices.color = flag(file.value(QStringLiteral("color")), choices.color);
    choices.collate = flag(file.value(QStringLiteral("collate")), choices.collate);
    choices.duplex = fromWord(file.value(QStringLiteral("duplex")), kDuplex, choices.duplex);
    choices.pdfFolder = file.value(QStringLiteral("pdf_folder")).toString();
    // What could be read of it still counts.
    if (file.status() == QSettings::FormatError)
        setAside(m_path);
    return choices;
}

bool RememberedPrintChoicesFile::write(const RememberedPrintChoices& choices) const {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSettings file(m_path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("print"));
    file.setValue(QStringLiteral("destination"), toWord(choices.destination, kDestinations));
    file.setValue(QStringLiteral("printer"), choices.printerName);
    if (choices.paper.isValid()) {
        const QSizeF mm = choices.paper.size(QPageSize::Millimeter);
        file.setValue(QStringLiteral("paper_name"), choices.paper.name());
        file.setValue(QStringLiteral("paper_width_mm"), mm.width());
        file.setValue(QStringLiteral("paper_height_mm"), mm.height());
    } else {
        for (const char* key : {"paper_name", "paper_width_mm", "paper_height_mm"})
            file.remove(QLatin1String(key));
    }
    file.setValue(QStringLiteral("orientation"), toWord(choices.orientation, kOrientations));
    file.setValue(QStringLiteral("pages_per_sheet"), choices.pagesPerSheet);
    file.setValue(QStringLiteral("margins"), toWord(choices.margins, kMargins));
    file.setValue(QStringLiteral("margin_left_mm"), choices.customMargins.left());
    file.setValue(QStringLiteral("margin_top_mm"), choices.customMargins.top());
    file.setValue(QStringLiteral("margin_right_mm"), choices.customMargins.right());
    file.setValue(QStringLiteral("margin_bottom_mm"), choices.customMargins.bottom());
    const auto word = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    file.setValue(QStringLiteral("background_graphics"), word(choices.backgroundGraphics));
    file.setValue(QStringLiteral("color"), word(choices.color));
    file.setValue(QStringLiteral("collate"), word(choices.collate));
    file.setValue(QStringLiteral("duplex"), toWord(choices.duplex, kDuplex));
    file.setValue(QStringLiteral("pdf_folder"), choices.pdfFolder);
    file.endGroup();
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    qWarning().noquote() << QStringLiteral("打印设置无法保存到 %1").arg(m_path);
    return false;
}
