// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Writes `pdf` to `path` whole or not at all: an existing file there is replaced only once the
// new one is complete. Returns why it could not, in Chinese, or an empty string; `details` (when
// given) gets the system's own words for it.
QString savePdfFile(const QString& path, const QByteArray& pdf, QString* details = nullptr);
