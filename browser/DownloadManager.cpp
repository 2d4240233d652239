// SPDX-License-Identifier: MIT
#include "browser/DownloadManager.h"

#include "app/Application.h"
#include "browser/DownloadsWindow.h"
#include "browser/PageDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

DownloadManager::DownloadManager(QWebEngineProfile* profile) : QObject(profile) {
    // Direct: the request must be accepted before the signal returns, or the engine drops it.
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            &DownloadManager::onDownloadRequested, Qt::DirectConnection);
}

DownloadManager::~DownloadManager() = default;

DownloadManager* DownloadManager::of(const QWebEngineProfile* profile) {
    return profile ? profile->findChild<DownloadManager*>(QString(), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

DownloadsWindow* DownloadManager::window() {
    if (!m_window)
        m_window = std::make_unique<DownloadsWindow>();
    return m_window.get();
}

QList<QWebEngineDownloadRequest*> DownloadManager::running() const {
    QList<QWebEngineDownloadRequest*> downloads;
    for (const QPointer<QWebEngineDownloadRequest>& download : m_accepted)
        if (download && !download->isFinished())
            downloads.append(download);
    return downloads;
}

QString DownloadManager::proposedPath(const QString& suggestedName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(suggestedName);
}

// A request neither accepted nor cancelled here is cancelled by the engine, so an error on the
// way leaves nothing behind.
void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest* download) {
    Application::guard([&] {
        const QString path = pageDialogs().chooseSavePath(
            dialogParentOf(download->page()), proposedPath(download->suggestedFileName()));
        if (path.isEmpty()) {
            download->cancel();
            return;
        }
        const QFileInfo target(path);
        // The engine would only cancel, silently, a download into a folder it cannot make.
        if (!QDir().mkpath(target.absolutePath())) {
            download->cancel();
            window()->addFailure(target.fileName(), target.absolutePath(),
                                 QStringLiteral("无法创建文件夹 %1").arg(target.absolutePath()));
            return;
        }
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        download->accept();
        m_accepted.removeAll(nullptr);
        m_accepted.append(download);
        window()->track(download);
    });
}
