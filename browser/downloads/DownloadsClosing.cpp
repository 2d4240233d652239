// SPDX-License-Identifier: MIT
#include "browser/downloads/DownloadsClosing.h"

#include "browser/downloads/DownloadManager.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWebEngineDownloadRequest>

namespace {

// True when the user closes anyway.
bool userClosesAnyway(QWidget* parent, qsizetype running) {
    QMessageBox box(
        QMessageBox::Warning, QString::fromUtf8(downloadsClosingCaption()),
        QStringLiteral("还有 %1 个下载尚未完成。现在关闭窗口会取消这些下载。").arg(running),
        QMessageBox::NoButton, parent);
    QPushButton* close = box.addButton(QStringLiteral("取消下载并关闭"), QMessageBox::AcceptRole);
    QPushButton* stay = box.addButton(QStringLiteral("继续下载"), QMessageBox::RejectRole);
    close->setObjectName(QStringLiteral("downloads-close"));
    stay->setObjectName(QStringLiteral("downloads-stay"));
    // Enter, Escape and closing the box all choose to stay, so running downloads are lost only by
    // an explicit click on the other button.
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == close;
}

} // namespace

// No manager or nothing running means the close goes ahead without a box. When the user stays, the
// function returns before any download is touched.
bool settleDownloadsBeforeClose(QWebEngineProfile* profile, QWidget* parent, bool ask) {
    DownloadManager* manager = DownloadManager::of(profile);
    if (!manager || manager->running().isEmpty())
        return true;
    if (ask && !userClosesAnyway(parent, manager->running().size()))
        return false;
    // Asked again: one may have finished while the box was open.
    for (QWebEngineDownloadRequest* download : manager->running())
        download->cancel();
    // Reached with or without the question, once cancel has been called on what was still running.
    return true;
}
