// SPDX-License-Identifier: MIT
#include "printing/dialog/PageRangeText.h"

#include <QStringList>
#include <optional>

namespace {

const QString kExample = QStringLiteral("例如：1-5, 8, 11-13");

// Full-width digits and punctuation folded to ASCII, spaces dropped.
QString normalised(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            out += QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == QChar(0xFF0C) || c == QChar(0x3001) || c == QChar(0xFF1B) ||
                 c == QLatin1Char(';'))
            out += QLatin1Char(',');
        else if (c == QChar(0xFF0D) || c == QChar(0x2013) || c == QChar(0x2014) ||
                 c == QChar(0x2212) || c == QChar(0xFF5E) || c == QLatin1Char('~'))
            out += QLatin1Char('-');
        else
            out += c;
    }
    return out;
}

std::optional<int> pageNumber(const QString& digits) {
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toInt();
}

PageRangeText failure(QString message) {
    return {QPageRanges(), std::move(message)};
}

} // namespace

PageRangeText PageRangeText::parse(const QString& text, int pageCount) {
    const QString written = normalised(text);
    if (written.isEmpty())
        return failure(QStringLiteral("请输入要打印的页码，") + kExample);
    QPageRanges pages;
    for (const QString& part : written.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        const QString firstText = dash < 0 ? part : part.left(dash);
        const QString lastText = dash < 0 ? part : part.mid(dash + 1);
        const bool openStart = dash == 0 && !lastText.isEmpty();
        const bool openEnd = dash > 0 && lastText.isEmpty();
        const std::optional<int> first = openStart ? 1 : pageNumber(firstText);
        const std::optional<int> last = openEnd ? pageCount : pageNumber(lastText);
        if (!first || !last)
            return failure(QStringLiteral("无法识别页码“%1”，请输入页码或页码范围，").arg(part) +
                           kExample);
        if (*first < 1 || *last < 1)
            return failure(QStringLiteral("页码“%1”无效：页码从 1 开始").arg(part));
        if (*first > *last)
            return failure(QStringLiteral("页码范围“%1”无效：起始页 %2 大于结束页 %3")
                               .arg(part)
                               .arg(*first)
                               .arg(*last));
        if (*last > pageCount)
            return failure(
                QStringLiteral("页码“%1”超出范围：文档共 %2 页").arg(part).arg(pageCount));
        pages.addRange(*first, *last);
    }
    if (pages.isEmpty())
        return failure(QStringLiteral("请输入要打印的页码，") + kExample);
    return {pages, QString()};
}
