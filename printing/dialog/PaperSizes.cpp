// SPDX-License-Identifier: MIT
#include "printing/dialog/PaperSizes.h"

#include <QSizeF>
#include <cmath>

namespace PaperSizes {

QPageSize eightK() {
    return QPageSize(QSizeF(270, 390), QPageSize::Millimeter, QStringLiteral("8K"),
                     QPageSize::ExactMatch);
}

QPageSize sixteenK() {
    return QPageSize(QSizeF(195, 270), QPageSize::Millimeter, QStringLiteral("16K"),
                     QPageSize::ExactMatch);
}

QList<QPageSize> pdfPapers() {
    return {QPageSize(QPageSize::A4),
            QPageSize(QPageSize::A3),
            QPageSize(QPageSize::B4),
            eightK(),
            sixteenK(),
            QPageSize(QPageSize::A5),
            QPageSize(QPageSize::B5),
            QPageSize(QPageSize::Letter),
            QPageSize(QPageSize::Legal)};
}

QString displayName(const QPageSize& paper) {
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    const QString size =
        QStringLiteral("%1 × %2 毫米").arg(std::round(mm.width())).arg(std::round(mm.height()));
    const QString name = paper.name().isEmpty() ? QStringLiteral("自定义") : paper.name();
    return QStringLiteral("%1（%2）").arg(name, size);
}

qsizetype indexOf(const QList<QPageSize>& papers, const QPageSize& wanted) {
    if (!wanted.isValid())
        return -1;
    for (qsizetype i = 0; i < papers.size(); ++i)
        if (papers[i].isEquivalentTo(wanted))
            return i;
    return -1;
}

} // namespace PaperSizes
