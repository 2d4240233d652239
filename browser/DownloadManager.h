// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class DownloadsWindow;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Answers the profile's downloads as a desktop browser does: the user picks where each file
// goes (the save dialog proposes the server's file name in the download folder), nothing is
// saved without that choice, and the downloads window shows how each one goes.
class DownloadManager : public QObject {
    Q_OBJECT
public:
    // Owned by `profile`.
    explicit DownloadManager(QWebEngineProfile* profile);
    ~DownloadManager() override;

    // The manager of `profile`, or null when it has none.
    static DownloadManager* of(const QWebEngineProfile* profile);

    // The downloads window, made on first use.
    DownloadsWindow* window();

    // The downloads accepted in this session that are still in progress.
    QList<QWebEngineDownloadRequest*> running() const;

    // Where the save dialog starts for a file the server names `suggestedName`.
    static QString proposedPath(const QString& suggestedName);

private:
    void onDownloadRequested(QWebEngineDownloadRequest* download);

    std::unique_ptr<DownloadsWindow> m_window;
    QList<QPointer<QWebEngineDownloadRequest>> m_accepted;
};
