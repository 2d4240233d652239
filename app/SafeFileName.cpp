// SPDX-License-Identifier: MIT
#include "app/SafeFileName.h"

namespace {

// An extension longer than this is rather part of the name.
constexpr int kMaxExtensionLength = 16;

bool isUnwanted(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:       // C0, DEL, C1
    case QChar::Other_Format:        // direction overrides that disguise the extension
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
        return true;
    default:
        return false;
    }
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool refusedOnWindows(QChar c) {
    return QStringView(u":*?\"<>|").contains(c);
}

bool isEdge(QChar c) {
    return c == QLatin1Char('.') || c.isSpace();
}

} // namespace

namespace SafeFileName {

QString cleaned(const QString& name, Rules rules) {
    QString base = name;
    if (rules.lastPathPart) {
        const qsizetype separator =
            std::max(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
        base = base.mid(separator + 1);
    }
    QString kept;
    kept.reserve(base.size());
    for (const QChar c : base) {
        if (rules.everySystem && c.isSpace())
            kept += QLatin1Char(' ');
        else if (isUnwanted(c) || isSeparator(c) || (rules.everySystem && refusedOnWindows(c)))
            kept += QLatin1Char('_');
        else
            kept += c;
    }
    if (rules.everySystem)
        kept = kept.simplified();
    qsizetype start = 0;
    while (start < kept.size() && isEdge(kept[start]))
        ++start;
    qsizetype end = kept.size();
    while (end > start && isEdge(kept[end - 1]))
        --end;
    kept = kept.mid(start, end - start);
    if (kept.count(QLatin1Char('_')) == kept.size())
        return {};
    return kept;
}

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.size() - dot - 1 > kMaxExtensionLength)
        return {};
    return name.mid(dot);
}

QString shortened(const QString& name, int maxBytes, bool keepExtension) {
    if (name.toUtf8().size() <= maxBytes)
        return name;
    QString extension = keepExtension ? extensionOf(name) : QString();
    if (extension.toUtf8().size() >= maxBytes / 2)
        extension.clear();
    QString stem = name.left(name.size() - extension.size());
    const int room = maxBytes - int(extension.toUtf8().size());
    while (!stem.isEmpty() && stem.toUtf8().size() > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1); // never half a character
    }
    return stem.trimmed() + extension;
}

} // namespace SafeFileName
