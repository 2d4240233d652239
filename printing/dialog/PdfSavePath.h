// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks where to save a PDF, proposing `proposedPath`; returns the chosen path, or nothing when
// the user cancels.
using PdfSavePathQuestion = std::function<QString(QWidget* parent, const QString& proposedPath)>;

// The file dialog: ".pdf" is added to a name without it, and a file that is there already is
// replaced only when the user says so, asked in Chinese; otherwise the file dialog comes back.
QString askPdfSavePath(QWidget* parent, const QString& proposedPath);
