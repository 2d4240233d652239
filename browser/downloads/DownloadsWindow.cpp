// SPDX-License-Identifier: MIT
#include "browser/downloads/DownloadsWindow.h"

#include "app/Application.h"
#include "app/DesignedSize.h"
#include "app/SystemReason.h"
#include "browser/downloads/DownloadRow.h"

#include <QDesktopServices>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

namespace {

using Reason = QWebEngineDownloadRequest::DownloadInterruptReason;

// Why a download stopped, in the user's words (the engine's own text is in English).
QString failureText(Reason reason) {
    // There is no default label: a value without a case here leaves the switch and is shown by its
    // number.
    switch (reason) {
    case Reason::FileAccessDenied:
        return QStringLiteral("没有权限把文件写入这个文件夹，请另选一个文件夹");
    case Reason::FileNoSpace:
        return QStringLiteral("磁盘空间不足");
    case Reason::FileNameTooLong:
        return QStringLiteral("文件名或路径太长");
    case Reason::FileTooLarge:
        return QStringLiteral("文件太大，这个磁盘存不下");
    case Reason::FileVirusInfected:
    case Reason::FileBlocked:
    case Reason::FileSecurityCheckFailed:
        return QStringLiteral("文件被安全检查拦下了");
    case Reason::FileFailed:
    case Reason::FileTransientError:
    case Reason::FileTooShort:
    case Reason::FileHashMismatch:
        return QStringLiteral("无法把文件写入磁盘");
    case Reason::NetworkFailed:
    case Reason::NetworkDisconnected:
        return QStringLiteral("网络连接中断了");
    case Reason::NetworkTimeout:
        return QStringLiteral("网络连接超时");
    case Reason::NetworkServerDown:
    case Reason::ServerUnreachable:
        return QStringLiteral("无法连接到服务器");
    case Reason::NetworkInvalidRequest:
    case Reason::ServerFailed:
    case Reason::ServerBadContent:
        return QStringLiteral("服务器出错，没有送来这个文件");
    case Reason::ServerUnauthorized:
    case Reason::ServerForbidden:
        return QStringLiteral("服务器拒绝了下载（可能需要先登录）");
    case Reason::ServerCertProblem:
        return QStringLiteral("服务器的证书不可信");
    case Reason::UserCanceled:
        return QStringLiteral("已取消");
    case Reason::NoReason:
        return QStringLiteral("原因不明");
    }
    // Reasons Qt names no value for, such as a file cut short of its announced size.
    return QStringLiteral("下载中断了（代码 %1）").arg(int(reason));
}

// The engine tells only that the file could not be written; the folder's state may say why (it
// was removed, its disk is read-only).
QString fileFailureText(Reason reason, const QString& folder) {
    // Only these reasons leave the cause open. The others, such as a full disk or a name that is
    // too long, already say enough and go straight to failureText.
    switch (reason) {
    case Reason::FileAccessDenied:
    case Reason::FileFailed:
    case Reason::FileTransientError:
        // An empty answer means no problem was found with the folder, and the general text for the
        // reason is used.
        if (const QString problem = SystemReason::folderProblem(folder, 0); !problem.isEmpty())
            return QStringLiteral("%1：%2").arg(problem, folder);
        break;
    default:
        break;
    }
    return failureText(reason);
}

// Builds a fresh value each time instead of changing the last one, so a download that goes from
// interrupted back to in progress loses its failure text and shows as running again.
DownloadProgress progressOf(const QWebEngineDownloadRequest& download) {
    DownloadProgress progress;
    progress.fileName = download.downloadFileName();
    progress.folder = download.downloadDirectory();
    progress.received = download.receivedBytes();
    progress.total = download.totalBytes();
    switch (download.state()) {
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        progress.stage = DownloadProgress::Stage::Running;
        break;
    case QWebEngineDownloadRequest::DownloadCompleted:
        progress.stage = DownloadProgress::Stage::Completed;
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        progress.stage = DownloadProgress::Stage::Cancelled;
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        progress.stage = DownloadProgress::Stage::Failed;
        progress.failure = fileFailureText(download.interruptReason(), progress.folder);
        break;
    }
    return progress;
}

} // namespace

// The opener is kept as a callable that returns whether the folder could be opened; openFolder
// relies on that result to decide on a note.
DownloadsWindow::DownloadsWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      m_openFolder([](const QUrl& folder) { return QDesktopServices::openUrl(folder); }) {
    setObjectName(QStringLiteral("downloads-window"));
    setWindowTitle(QStringLiteral("下载"));
    // A running download does not keep the program alive once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Made without a parent because the scroll area takes ownership in setWidget.
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    // The stretch stays the last item, since addRow inserts at index 0. It takes up the spare
    // height, which keeps the rows together at the top.
    m_list->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(designed(this, QSize(420, 300)));
}

// The newest row goes first. Inserting it in the layout also gives it the content widget as
// parent, which then owns it.
DownloadRow* DownloadsWindow::addRow() {
    auto* row = new DownloadRow;
    m_list->insertWidget(0, row);
    connect(row, &DownloadRow::openFolderRequested, this,
            [this, row](const QString& folder) { openFolder(row, folder); });
    return row;
}

QList<DownloadRow*> DownloadsWindow::rows() const {
    QList<DownloadRow*> found;
    for (int i = 0; i < m_list->count(); ++i) {
        // The stretch is an item without a widget, so the cast gives null and it is skipped.
        if (auto* row = qobject_cast<DownloadRow*>(m_list->itemAt(i)->widget()))
            found.append(row);
    }
    return found;
}

// Keeps one row for each download id. A resumed download arrives as a new request with the same id
// and takes over the existing row, so the user sees one line continue instead of a second one.
DownloadRow* DownloadsWindow::track(QWebEngineDownloadRequest* download) {
    const Tracked before = m_tracked.value(download->id());
    DownloadRow* row = before.row;
    if (!row)
        row = addRow();
    else if (before.download) { // it follows the resumed download from now on
        // Cut in both directions: a late signal of the earlier request would run its own update
        // and put old progress in the row, and the cancel button would still reach that request.
        // The folder button is unaffected, as its receiver is the window.
        disconnect(before.download, nullptr, row, nullptr);
        disconnect(row, nullptr, before.download, nullptr);
    }
    m_tracked.insert(download->id(), {row, download});
    // The row does not own the request, so update checks this pointer and leaves the last shown
    // progress alone once the request is gone.
    const QPointer<QWebEngineDownloadRequest> tracked(download);
    const auto update = [row, tracked] {
        if (tracked)
            row->setProgress(progressOf(*tracked));
    };
    // Fills the row at once, as the request may have changed state before the signals below are
    // connected.
    update();
    // These signals share one type, having no arguments, so they fit in one list. The row is the
    // context object, which ends the connections when it is destroyed.
    for (auto changed : {&QWebEngineDownloadRequest::receivedBytesChanged,
                         &QWebEngineDownloadRequest::totalBytesChanged,
                         &QWebEngineDownloadRequest::isFinishedChanged,
                         &QWebEngineDownloadRequest::interruptReasonChanged})
        connect(download, changed, row, update);
    // Connected apart from the list because this signal carries the new state as an argument;
    // update ignores it and reads the request again.
    connect(download, &QWebEngineDownloadRequest::stateChanged, row, update);
    // The click changes nothing in the row directly. It shows the download as cancelled when the
    // request reports its new state through update.
    connect(row, &DownloadRow::cancelRequested, download, &QWebEngineDownloadRequest::cancel);
    present();
    return row;
}

DownloadRow* DownloadsWindow::addFailure(const QString& fileName, const QString& folder,
                                         const QString& why) {
    // This row stands for a download that was never placed, so it gets no entry in m_tracked and
    // no request will update it.
    DownloadRow* row = addRow();
    DownloadProgress failed;
    failed.fileName = fileName;
    failed.folder = folder;
    failed.stage = DownloadProgress::Stage::Failed;
    failed.failure = why;
    row->setProgress(failed);
    present();
    return row;
}

void DownloadsWindow::present() {
    show();
    // Calling show on a window that is already visible does not bring it forward, so it is raised
    // as well.
    raise();
}

void DownloadsWindow::openFolder(DownloadRow* row, const QString& folder) {
    Application::guard([&] {
        // Building the URL from a local path keeps characters such as "#" in a folder name as part
        // of the path instead of starting a fragment.
        if (!m_openFolder(QUrl::fromLocalFile(folder)))
            row->setNote(QStringLiteral("无法打开文件夹 %1：没有可用的文件管理器").arg(folder));
    });
}
