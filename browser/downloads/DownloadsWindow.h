// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class DownloadRow;
class QVBoxLayout;
class QWebEngineDownloadRequest;

// The small tool window listing this session's downloads, newest first, each with its progress,
// a Cancel button while it runs, "打开文件夹" once saved and the reason when it failed.
class DownloadsWindow : public QWidget {
    Q_OBJECT
public:
    // Opens a folder in the desktop's file manager; false when that failed.
    using FolderOpener = std::function<bool(const QUrl& folder)>;

    explicit DownloadsWindow(QWidget* parent = nullptr);

    // Adds a row following `download` (already accepted) and shows the window; a download the
    // engine resumed keeps its row.
    DownloadRow* track(QWebEngineDownloadRequest* download);
    // Adds a row for a download that could not start, saying why, and shows the window.
    DownloadRow* addFailure(const QString& fileName, const QString& folder, const QString& why);
    // Adds an empty row, newest first.
    DownloadRow* addRow();
    QList<DownloadRow*> rows() const;

    void setFolderOpener(FolderOpener opener) { m_openFolder = std::move(opener); }

private:
    void present();
    void openFolder(DownloadRow* row, const QString& folder);

    QVBoxLayout* m_list = nullptr;
    struct Tracked {
        QPointer<DownloadRow> row;
        QPointer<QWebEngineDownloadRequest> download;
    };
    QHash<quint32, Tracked> m_tracked; // by download id
    FolderOpener m_openFolder;
};
