// SPDX-License-Identifier: MIT
#include "printing/PdfFile.h"

#include <QDir>
#include <QSaveFile>

QString savePdfFile(const QString& path, const QByteArray& pdf) {
    const auto failed = [&](const QString& why) {
        return QStringLiteral("无法保存 PDF 文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
    };
    if (path.isEmpty())
        return failed(QStringLiteral("没有选择文件"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(pdf) != pdf.size() || !file.commit())
        return failed(file.errorString());
    return {};
}
