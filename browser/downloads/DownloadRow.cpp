// SPDX-License-Identifier: MIT
#include "browser/downloads/DownloadRow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

// Shows one download as a line of widgets and redraws it from DownloadProgress values. The
// constructor ends by applying the default value, so a new row starts as a running download of
// unknown size with a busy bar. Later values come in through setProgress, which stores the value
// before statusText reads it. The row acts on no download itself: its buttons only emit signals,
// and the folder sent is the one stored at the time of the click. The note is kept apart from the
// progress and stays until setNote is called again.
DownloadRow::DownloadRow(QWidget* parent) : QWidget(parent) {
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("download-name"));
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("download-progress"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("download-status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("download-note"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("download-cancel"));
    m_openFolder = new QPushButton(QStringLiteral("打开文件夹"), this);
    m_openFolder->setObjectName(QStringLiteral("download-open-folder"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_name, 0, 0);
    layout->addWidget(m_bar, 1, 0);
    layout->addWidget(m_status, 2, 0);
    layout->addWidget(m_note, 3, 0);
    // Both buttons share one grid cell, which works because setProgress shows at most one: cancel
    // while running, open folder once completed.
    layout->addWidget(m_cancel, 0, 1, 2, 1);
    layout->addWidget(m_openFolder, 0, 1, 2, 1);
    layout->setColumnStretch(0, 1);

    connect(m_cancel, &QPushButton::clicked, this, &DownloadRow::cancelRequested);
    connect(m_openFolder, &QPushButton::clicked, this,
            [this] { emit openFolderRequested(m_progress.folder); });
    setProgress(m_progress);
}

void DownloadRow::setProgress(const DownloadProgress& progress) {
    m_progress = progress;
    using Stage = DownloadProgress::Stage;
    const bool running = progress.stage == Stage::Running;
    const bool completed = progress.stage == Stage::Completed;
    m_name->setText(progress.fileName);
    m_name->setToolTip(progress.folder);
    if (completed) {
        m_bar->setRange(0, 100);
        m_bar->setValue(100);
    } else if (running && progress.total > 0) {
        m_bar->setRange(0, 100);
        // Multiplied before dividing, since the integer division would otherwise give 0 until the
        // end. 300 of 400 bytes gives 75, and 999 of 1000 rounds down to 99.
        m_bar->setValue(int(progress.received * 100 / progress.total));
    } else if (running) {
        m_bar->setRange(0, 0); // the size is unknown: a busy bar
    }
    // A cancelled or failed row hides the bar, so the range left from its last running state is
    // not seen.
    m_bar->setVisible(running || completed);
    m_status->setText(statusText());
    m_cancel->setVisible(running);
    m_openFolder->setVisible(completed);
}

void DownloadRow::setNote(const QString& note) {
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

QString DownloadRow::sizeText(qint64 bytes) {
    // Units step by 1024 and the C locale gives a decimal point: 1572864 bytes become "1.5 MB".
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString DownloadRow::statusText() const {
    switch (m_progress.stage) {
    case DownloadProgress::Stage::Running:
        if (m_progress.total > 0)
            return QStringLiteral("正在下载 %1 / %2")
                .arg(sizeText(m_progress.received), sizeText(m_progress.total));
        return QStringLiteral("正在下载 %1").arg(sizeText(m_progress.received));
    case DownloadProgress::Stage::Completed:
        // Both values go into one arg call, so a "%1" inside the folder's name is not taken for a
        // placeholder.
        return QStringLiteral("已完成，%1，保存在 %2")
            .arg(sizeText(m_progress.received), m_progress.folder);
    case DownloadProgress::Stage::Cancelled:
        return QStringLiteral("已取消");
    case DownloadProgress::Stage::Failed:
        return QStringLiteral("下载失败：%1")
            .arg(m_progress.failure.isEmpty() ? QStringLiteral("原因不明") : m_progress.failure);
    }
    return {};
}
