// SPDX-License-Identifier: MIT
#include "printing/route/CssPageRule.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <optional>

namespace {

struct NamedSize {
    const char* name;
    QPageSize::PageSizeId id;
};

// The page sizes CSS names (css-page-3), with Qt's matching sizes.
const NamedSize namedSizes[] = {
    {"a5", QPageSize::A5},         {"a4", QPageSize::A4},         {"a3", QPageSize::A3},
    {"b5", QPageSize::B5},         {"b4", QPageSize::B4},         {"jis-b5", QPageSize::JisB5},
    {"jis-b4", QPageSize::JisB4},  {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal},
    {"ledger", QPageSize::Ledger},
};

std::optional<QPageSize> namedSize(const QString& word) {
    for (const NamedSize& size : namedSizes)
        if (word == QLatin1String(size.name))
            return QPageSize(size.id);
    return std::nullopt;
}

QPageSize measuredSize(double widthMm, double heightMm) {
    const QSizeF size(widthMm, heightMm);
    // A measured size that is a standard one keeps its name (for the printer's media choice).
    const QPageSize::PageSizeId id =
        QPageSize::id(size, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom) {
        const QSizeF standard = QPageSize::size(id, QPageSize::Millimeter);
        if (qAbs(standard.width() - widthMm) < 1 && qAbs(standard.height() - heightMm) < 1)
            return QPageSize(id);
    }
    return QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

void setPaper(QPageLayout& layout, const std::optional<QPageSize>& size,
              std::optional<QPageLayout::Orientation> orientation) {
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    layout.setUnits(QPageLayout::Millimeter);
    if (size)
        layout.setPageSize(*size, QMarginsF());
    if (orientation)
        layout.setOrientation(*orientation);
    layout.setMargins(margins);
}

// Applies a `size` value: "auto", an orientation, a name with an optional orientation, or one
// or two lengths.
void applySize(QPageLayout& layout, const QString& value) {
    const QStringList words = value.trimmed().toLower().split(
        QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty() || words.first() == QLatin1String("auto"))
        return;
    std::optional<QPageSize> size;
    std::optional<QPageLayout::Orientation> orientation;
    QList<double> lengths;
    for (const QString& word : words) {
        if (word == QLatin1String("landscape"))
            orientation = QPageLayout::Landscape;
        else if (word == QLatin1String("portrait"))
            orientation = QPageLayout::Portrait;
        else if (const auto named = namedSize(word))
            size = named;
        else if (const double mm = cssLengthInMillimetres(word); mm > 0)
            lengths << mm;
        else
            return; // not a size this reader knows: the paper stays as chosen
    }
    if (!lengths.isEmpty()) {
        const double width = lengths.first();
        layout = withPaperSize(layout, width, lengths.size() > 1 ? lengths.at(1) : width);
        return;
    }
    setPaper(layout, size, orientation);
}

} // namespace

QPageLayout withPaperSize(const QPageLayout& layout, double widthMm, double heightMm) {
    QPageLayout result = layout;
    // A measured size says its orientation by its shape; QPageSize keeps portrait sizes.
    setPaper(result, measuredSize(qMin(widthMm, heightMm), qMax(widthMm, heightMm)),
             widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait);
    return result;
}

double cssLengthInMillimetres(const QString& text) {
    static const QRegularExpression length(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+))\\s*(mm|cm|in|pt|px|pc|q)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = length.match(text);
    if (!match.hasMatch())
        return -1;
    const double number = match.captured(1).toDouble();
    const QString unit = match.captured(2).toLower();
    if (unit.isEmpty())
        return number == 0 ? 0 : -1; // only zero may go without a unit
    double mm = number;
    if (unit == QLatin1String("cm"))
        mm = number * 10;
    else if (unit == QLatin1String("in"))
        mm = number * 25.4;
    else if (unit == QLatin1String("pt"))
        mm = number * 25.4 / 72;
    else if (unit == QLatin1String("px"))
        mm = number * 25.4 / 96;
    else if (unit == QLatin1String("pc"))
        mm = number * 25.4 / 6;
    else if (unit == QLatin1String("q"))
        mm = number / 4;
    return mm < 0 ? -1 : mm;
}

QPageLayout applyCssPageRule(const QPageLayout& layout, const CssPageRule& rule) {
    QPageLayout result = layout;
    applySize(result, rule.size);
    QMarginsF margins = result.margins(QPageLayout::Millimeter);
    const auto take = [](const QString& text, qreal current) {
        const double mm = cssLengthInMillimetres(text);
        return mm >= 0 ? mm : current;
    };
    margins.setTop(take(rule.marginTop, margins.top()));
    margins.setRight(take(rule.marginRight, margins.right()));
    margins.setBottom(take(rule.marginBottom, margins.bottom()));
    margins.setLeft(take(rule.marginLeft, margins.left()));
    result.setUnits(QPageLayout::Millimeter);
    result.setMinimumMargins(QMarginsF());
    result.setMargins(margins);
    return result;
}
