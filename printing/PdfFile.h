// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Writes `pdf` to `path` whole or not at all: an existing file there is replaced only once the
// new one is complete. Returns the reason it could not, or an empty string.
QString savePdfFile(const QString& path, const QByteArray& pdf);
