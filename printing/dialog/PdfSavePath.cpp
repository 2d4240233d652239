// SPDX-License-Identifier: MIT
#include "printing/dialog/PdfSavePath.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

bool mayReplace(QWidget* parent, const QString& path) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("保存为 PDF"),
                    QStringLiteral("“%1”已存在。\n要替换它吗？").arg(QFileInfo(path).fileName()),
                    QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QStringLiteral("替换"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

} // namespace

QString askPdfSavePath(QWidget* parent, const QString& proposedPath) {
    QString proposed = proposedPath;
    for (;;) {
        QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("保存为 PDF"), proposed,
                                                    QStringLiteral("PDF 文件 (*.pdf)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return {};
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        if (!QFileInfo::exists(path) || mayReplace(parent, path))
            return path;
        proposed = path;
    }
}
