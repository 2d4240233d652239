// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

// The hive's INI file on disk, as far as a rewrite by QSettings concerns it: QSettings keeps only
// what it can parse, so comments and lines it cannot read would be gone after a rewrite.
namespace HiveFile {

// Whether rewriting the file at `path` would drop any of its lines: comments (';' or '#'), and
// lines that are neither a [group] nor a name=value pair. A missing or empty file loses nothing.
bool rewriteWouldLoseLines(const QString& path);

// Copies the file beside itself (`<path>.bak`, or `<path>.bak.N` when earlier copies are there)
// and returns the copy's path; ShellError carrying the reason when it cannot be copied.
QString keepCopy(const QString& path, const QString& failure);

// The file's bytes as they are; empty when it is missing or cannot be read.
QByteArray contents(const QString& path);

// Whether the file of `store` now holds every value of `store`. A disk that refuses the end of the
// file (full, or over a size limit) leaves QSaveFile committing it cut short without an error, so
// what was stored is read back, from a copy: a second QSettings on the same file would share the
// first one's parsed values instead of reading the file again.
bool holdsAllOf(QSettings& store);

// Puts `bytes`, the file as it was before a refused rewrite, back in one piece. What was there is
// no larger than what was refused, so it fits where the rewrite did not.
void putBack(const QString& path, const QByteArray& bytes);

// Why the file at `path` cannot be written, as the system says it: "<path>: <reason>".
QString whyNotWritable(const QString& path);

} // namespace HiveFile
