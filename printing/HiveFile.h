// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QSettings;

// The hive's INI file on disk, as far as a rewrite by QSettings concerns it: QSettings keeps only
// what it can parse, so comments and lines it cannot read would be gone after a rewrite.
namespace HiveFile {

// Whether rewriting the file at `path` would drop any of its lines or parts of them: comments
// (';' or '#', also a ';' comment after a value), and lines that are neither a [group] nor a
// name=value pair. A missing or empty file loses nothing.
bool rewriteWouldLoseLines(const QString& path);

// Copies the file beside itself (`<path>.bak`, or `<path>.bak.N` when earlier copies are there)
// and returns the copy's path; an earlier copy with the same bytes is kept instead of making
// another. ShellError carrying the reason when it cannot be copied.
QString keepCopy(const QString& path, const QString& failure);

// Whether the file could be replaced by a rewrite as far as the system's permissions tell: the
// file (when there) and its folder are writable. A copy is made only for a rewrite that can be.
bool mayBeReplaced(const QString& path);

// The file's bytes as they are; an empty array when it is missing, nothing when it is there but
// cannot be read.
std::optional<QByteArray> contents(const QString& path);

// Whether the file of `store` now holds every value of `store`; nothing when that cannot be told.
// A disk that refuses the end of the file (full, or over a size limit) leaves QSaveFile committing
// it cut short without an error, so what was stored is read back from a copy, beside the file or
// else in the temporary folder (a second QSettings on the same file would share the first one's
// parsed values instead of reading the file again). Where no copy can be made, a file whose last
// line is cut short still shows.
std::optional<bool> holdsAllOf(QSettings& store);

// Puts `bytes`, the file as it was before a refused rewrite, back in one piece, holding the lock
// QSettings writes under; bytes that could not be read are not put back, and a file that was not
// there before is removed. What
// was there is no larger than what was refused, so it fits where the rewrite did not.
void putBack(const QString& path, const std::optional<QByteArray>& bytes, bool existedBefore);

// Why the file at `path` cannot be written, as the system says it: "<path>: <reason>".
QString whyNotWritable(const QString& path);

} // namespace HiveFile
