// SPDX-License-Identifier: MIT
#include "printing/route/PdfFile.h"

#include "app/SystemReason.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QString savePdfFile(const QString& path, const QByteArray& pdf, QString* details) {
    const auto failed = [&](const QString& why) {
        return QStringLiteral("无法保存 PDF 文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
    };
    if (path.isEmpty())
        return failed(QStringLiteral("没有选择文件"));
    QSaveFile file(path);
    // Data goes to a temporary file that takes the target's place only in commit(). A failed open,
    // a short write or a failed commit leaves the existing file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit())
        return {};
    const QString systemText = file.errorString();
    if (details)
        *details = systemText;
    // The reason is sought from the most exact to the vaguest: the system's text in Chinese, then
    // a problem with the folder, then a general sentence.
    QString why = SystemReason::chineseFor(systemText, {});
    if (why.isEmpty())
        why = SystemReason::folderProblem(QFileInfo(path).absolutePath(), pdf.size());
    return failed(why.isEmpty() ? QStringLiteral("写入文件时出错") : why);
}
