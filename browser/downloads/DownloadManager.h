// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class DownloadsWindow;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Answers the profile's downloads as a desktop browser does: the user picks where each file
// goes (the save dialog proposes, in the download folder, a safe form of the server's file name:
// see DownloadName), nothing is saved without that choice, and the downloads window shows how
// each one goes. A pop-up opened only for a download is closed once the download has started.
// A download that failed leaves no partial file, unless the engine is resuming it by itself.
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

    // The downloads accepted in this session that are still in progress (an interrupted one the
    // engine is not resuming is not).
    QList<QWebEngineDownloadRequest*> running() const;

    // Where the save dialog starts for a file named `fileName` (already made safe): in the
    // download folder, which is made when it is missing, numbered ("name (1).doc") when a file
    // there, or a download of this session, has that name already.
    QString proposedPath(const QString& fileName) const;

private:
    void onDownloadRequested(QWebEngineDownloadRequest* download);
    void place(QWebEngineDownloadRequest* download, const QString& path);
    void removeWhenFailedForGood(QWebEngineDownloadRequest* download);

    std::unique_ptr<DownloadsWindow> m_window;
    QHash<quint32, QString> m_placed; // where each download the user placed goes, by its id
    QList<QPointer<QWebEngineDownloadRequest>> m_accepted;
};
