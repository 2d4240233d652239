// SPDX-License-Identifier: MIT
#pragma once

#include "browser/downloads/DownloadRow.h"
#include "browser/downloads/DownloadsWindow.h"

#include <QFile>
#include <QTest>

// The downloads window's rows as a test waits for them, and the bytes of what was saved.

inline DownloadRow* rowNamed(DownloadsWindow* window, const QString& fileName) {
    for (DownloadRow* row : window->rows()) {
        if (row->progress().fileName == fileName)
            return row;
    }
    return nullptr;
}

inline bool hasEnded(const DownloadRow* row) {
    return row && row->progress().stage != DownloadProgress::Stage::Running;
}

// Waits until the download saved as `fileName` has ended; returns its row.
inline DownloadRow* waitForFinishedRow(DownloadsWindow* window, const QString& fileName) {
    DownloadRow* row = nullptr;
    (void)QTest::qWaitFor([&] { return hasEnded(row = rowNamed(window, fileName)); }, 20000);
    return row;
}

// Waits until a download newer than the window's first `before` rows has ended; returns its row.
inline DownloadRow* waitForNewFinishedRow(DownloadsWindow* window, qsizetype before) {
    DownloadRow* row = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            const QList<DownloadRow*> rows = window->rows();
            row = rows.size() > before ? rows.first() : nullptr; // newest first
            return hasEnded(row);
        },
        20000);
    return row;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
