// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>

// `pdf` with its pages placed `perSheet` to a sheet of `paper`, as PagesPerSheet lays them out:
// each page becomes a form XObject drawn scaled on its sheet, so that its text stays text and its
// fonts stay embedded. Empty, with the reason in `*error`, when `pdf` cannot be read or written.
QByteArray placePagesOnSheets(const QByteArray& pdf, const QPageSize& paper, int perSheet,
                              QString* error);
