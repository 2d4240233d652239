// SPDX-License-Identifier: MIT
#include "browser/downloads/DownloadManager.h"

#include "app/Application.h"
#include "browser/PageDialogs.h"
#include "browser/ShellPage.h"
#include "browser/downloads/DownloadName.h"
#include "browser/downloads/DownloadsWindow.h"
#include "printing/route/StyleSheetFetcher.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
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
        if (download && !download->isFinished() &&
            download->state() != QWebEngineDownloadRequest::DownloadInterrupted)
            downloads.append(download);
    return downloads;
}

QString DownloadManager::proposedPath(const QString& fileName) const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The dialog would start in the working folder instead of one that does not exist.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    const QDir dir(folder);
    QStringList running;
    for (const QWebEngineDownloadRequest* download : this->running())
        running << QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    // The engine writes a download under its name with ".download" after it until it is whole.
    const auto taken = [&](const QString& name) {
        const QString path = dir.filePath(name);
        return QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".download")) ||
               running.contains(path);
    };
    return dir.filePath(DownloadName::untaken(fileName, taken));
}

namespace {

QString proposedName(const QWebEngineDownloadRequest& download) {
    const auto* page = qobject_cast<const ShellPage*>(download.page());
    return DownloadName::proposed(download.suggestedFileName(),
                                  page ? page->documentCharset() : QString(),
                                  download.url().fileName());
}

} // namespace

// A request neither accepted nor cancelled here is cancelled by the engine, so an error on the
// way leaves nothing behind.
void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest* download) {
    // A style sheet fetched for a print that comes as a download is no file of the user's.
    if (StyleSheetFetcher::isFetcherPage(download->page())) {
        download->cancel();
        return;
    }
    // The engine resumes an interrupted download by itself and asks again where it goes: where
    // the user chose the first time, without a second dialog.
    if (const auto placed = m_placed.constFind(download->id()); placed != m_placed.cend()) {
        const QString path = *placed;
        Application::guard([&] { place(download, path); });
        return;
    }
    const QPointer<ShellPage> page = qobject_cast<ShellPage*>(download->page());
    Application::guard([&] {
        const QString path = pageDialogs().chooseSavePath(dialogParentOf(download->page()),
                                                          proposedPath(proposedName(*download)));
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
        m_placed.insert(download->id(), path);
        place(download, path);
    });
    if (page)
        page->downloadStarted();
}

void DownloadManager::place(QWebEngineDownloadRequest* download, const QString& path) {
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
    // A resumed download comes as a new request: the earlier one hears no more from the engine.
    m_accepted.removeIf([download](const QPointer<QWebEngineDownloadRequest>& earlier) {
        return !earlier || earlier->id() == download->id();
    });
    m_accepted.append(download);
    window()->track(download);
    removeWhenFailedForGood(download);
}

// An interrupted download keeps its partial file (its name with ".download" after it) for a
// resume. The engine resumes some by itself, at once: such a download is back in progress by the
// time the queued look comes. Any other would wait for a resume the shell does not offer, and
// its partial file would keep the disk full: it is removed.
void DownloadManager::removeWhenFailedForGood(QWebEngineDownloadRequest* download) {
    const QPointer<QWebEngineDownloadRequest> watched(download);
    const auto interrupted = [watched] {
        return watched && watched->state() == QWebEngineDownloadRequest::DownloadInterrupted;
    };
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, [this, watched, interrupted] {
        if (!interrupted())
            return;
        QMetaObject::invokeMethod(
            this,
            [watched, interrupted] {
                if (!interrupted())
                    return;
                const QString partial =
                    QDir(watched->downloadDirectory())
                        .filePath(watched->downloadFileName() + QStringLiteral(".download"));
                if (QFileInfo::exists(partial) && !QFile::remove(partial))
                    qWarning().noquote()
                        << QStringLiteral("无法删除下载失败留下的文件 %1").arg(partial);
            },
            Qt::QueuedConnection);
    });
}
