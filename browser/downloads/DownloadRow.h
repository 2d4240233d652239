// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// Where one download stands, as the downloads window shows it.
struct DownloadProgress {
    enum class Stage { Running, Completed, Cancelled, Failed };

    QString fileName;
    QString folder; // the folder it is saved in
    qint64 received = 0;
    qint64 total = -1; // -1 while the size is unknown
    Stage stage = Stage::Running;
    QString failure; // why it failed, in the user's words
};

// One line of the downloads window: the file's name, a progress bar and what can be done now
// (cancel while it runs, open its folder once it is saved).
class DownloadRow : public QWidget {
    Q_OBJECT
public:
    explicit DownloadRow(QWidget* parent = nullptr);

    void setProgress(const DownloadProgress& progress);
    const DownloadProgress& progress() const { return m_progress; }
    // A remark under the status, e.g. that the folder could not be opened.
    void setNote(const QString& note);

    // "1.5 MB"-style sizes as the window shows them.
    static QString sizeText(qint64 bytes);

signals:
    void cancelRequested();
    void openFolderRequested(const QString& folder);

private:
    QString statusText() const;

    DownloadProgress m_progress;
    QLabel* m_name = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_openFolder = nullptr;
};
