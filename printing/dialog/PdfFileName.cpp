// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfFileName.h"

namespace {

constexpr qsizetype kMaxNameBytes = 200;

bool refusedInNames(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c) ||
           c.category() == QChar::Other_Format;
}

QString withoutEdges(QString name) {
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front().isSpace()))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back().isSpace()))
        name.chop(1);
    return name;
}

// Cut at a whole character, so a Chinese title never ends in half a character.
QString shortened(const QString& name) {
    QString out;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype width = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, width);
        bytes += character.toUtf8().size();
        if (bytes > kMaxNameBytes)
            break;
        out += character;
        i += width;
    }
    return out;
}

} // namespace

QString pdfFileNameFor(const QString& documentTitle) {
    QString name;
    for (const QChar c : documentTitle)
        name += c.isSpace() ? QLatin1Char(' ') : refusedInNames(c) ? QLatin1Char('_') : c;
    name = withoutEdges(shortened(withoutEdges(name.simplified())));
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name.chop(4);
    name = withoutEdges(name);
    if (name.isEmpty() || name.count(QLatin1Char('_')) == name.size())
        name = QStringLiteral("文档");
    return name + QStringLiteral(".pdf");
}
