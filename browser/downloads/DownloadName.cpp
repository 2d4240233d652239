// SPDX-License-Identifier: MIT
#include "browser/downloads/DownloadName.h"

#include "app/SafeFileName.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace {

// Files the desktop runs or follows when opened, rather than showing them.
const QStringList kLauncherSuffixes = {
    QStringLiteral("desktop"), QStringLiteral("directory"), QStringLiteral("kdelnk"),
    QStringLiteral("lnk"),     QStringLiteral("url"),       QStringLiteral("scf"),
    QStringLiteral("local"),   QStringLiteral("website"),
};

QString encodingFor(const QString& charset) {
    const QString name = charset.trimmed().toLower();
    // GB18030 is the superset both name; pages labelled so use its characters.
    if (name == QLatin1String("gbk") || name == QLatin1String("gb2312") ||
        name == QLatin1String("gb18030") || name == QLatin1String("x-gbk"))
        return QStringLiteral("GB18030");
    return charset.trimmed();
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes); // decodes only when made a string
    return !decoded.isNull() && !utf8.hasError();
}

// The extension a numbered copy's number goes before: ".gz" of "papers.tar.gz" with the ".tar".
QString numberingExtensionOf(const QString& name) {
    const QString last = SafeFileName::extensionOf(name);
    const QString before = SafeFileName::extensionOf(name.left(name.size() - last.size()));
    return before.compare(QLatin1String(".tar"), Qt::CaseInsensitive) == 0 ? before + last : last;
}

} // namespace

namespace DownloadName {

QString decodedRawName(const QString& name, const QString& pageCharset) {
    bool highBytes = false;
    for (const QChar c : name) {
        if (c.unicode() > 0xff)
            return name; // already characters, not bytes
        highBytes = highBytes || c.unicode() >= 0x80;
    }
    const QByteArray bytes = name.toLatin1();
    if (!highBytes || isUtf8(bytes) || pageCharset.isEmpty())
        return name;
    QStringDecoder decoder(encodingFor(pageCharset).toLatin1().constData(),
                           QStringDecoder::Flag::Stateless);
    if (!decoder.isValid() || decoder.name() == QLatin1String("UTF-8"))
        return name;
    const QString decoded = decoder(bytes);
    return decoder.hasError() ? name : decoded;
}

QString cleaned(const QString& name) {
    QString kept = SafeFileName::cleaned(name, {.lastPathPart = true});
    const QString extension = SafeFileName::extensionOf(kept).mid(1).toLower();
    if (kLauncherSuffixes.contains(extension))
        kept += QStringLiteral(".download");
    return kept;
}

QString shortened(const QString& name, int maxBytes) {
    return SafeFileName::shortened(name, maxBytes);
}

QString untaken(const QString& name, const std::function<bool(const QString&)>& taken) {
    if (!taken(name))
        return name;
    const QString extension = numberingExtensionOf(name);
    const QString stem = name.left(name.size() - extension.size());
    // Browsers stop counting somewhere; past this the folder is no place to look for a name.
    constexpr int kMostCopies = 9999;
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const QString suffix = QStringLiteral(" (%1)").arg(copy) + extension;
        const QString numbered =
            shortened(stem, kMaxBytes - int(suffix.toUtf8().size())).trimmed() + suffix;
        if (!taken(numbered))
            return numbered;
    }
    return name;
}

QString proposed(const QString& serverName, const QString& pageCharset, const QString& fallback) {
    QString name = cleaned(decodedRawName(serverName, pageCharset));
    if (name.isEmpty())
        name = cleaned(fallback);
    if (name.isEmpty())
        name = QStringLiteral("download");
    return shortened(name);
}

} // namespace DownloadName
