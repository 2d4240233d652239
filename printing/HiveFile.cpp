// SPDX-License-Identifier: MIT
#include "printing/HiveFile.h"

#include "app/ShellError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>

namespace HiveFile {

namespace {

// QSettings ends a value at a ';' outside double quotes, and drops the rest as a comment.
bool valueHasComment(const QByteArray& value) {
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\')
            ++i;
        else if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            return true;
    }
    return false;
}

bool isKeptByARewrite(const QByteArray& line) {
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return true;
    if (text.startsWith(';') || text.startsWith('#'))
        return false;
    if (text.startsWith('['))
        return text.endsWith(']');
    const qsizetype equals = text.indexOf('=');
    return equals > 0 && !valueHasComment(text.mid(equals + 1));
}

bool isWritable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString described(const QString& path, const QString& reason) {
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString systemReason(int error) {
    return qt_error_string(error);
}

// The nearest folder above `path` that exists: where a missing folder would be made.
QString nearestExistingFolder(const QString& path) {
    QFileInfo folder(QFileInfo(path).absolutePath());
    while (!folder.exists() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    return folder.absoluteFilePath();
}

// A copy of `bytes` to read back: beside the file, else in the temporary folder; null when
// neither place takes it.
std::unique_ptr<QTemporaryFile> checkCopyOf(const QString& path, const QByteArray& bytes) {
    const QString name = QFileInfo(path).fileName() + QStringLiteral(".check-XXXXXX");
    for (const QString& folder : {QFileInfo(path).absolutePath(), QDir::tempPath()}) {
        auto copy = std::make_unique<QTemporaryFile>(QDir(folder).filePath(name));
        if (copy->open() && copy->write(bytes) == bytes.size() && copy->flush())
            return copy;
    }
    return nullptr;
}

} // namespace

bool rewriteWouldLoseLines(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    return !std::all_of(lines.begin(), lines.end(), isKeptByARewrite);
}

QString keepCopy(const QString& path, const QString& failure) {
    const std::optional<QByteArray> bytes = contents(path);
    QString copy = path + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(copy); ++n) {
        if (bytes && contents(copy) == bytes)
            return copy;
        copy = path + QStringLiteral(".bak.%1").arg(n);
    }
    QFile file(path);
    if (!file.copy(copy))
        throw ShellError(failure,
                         QStringLiteral("%1 could not be kept as %2 before rewriting it: %3")
                             .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy),
                                  file.errorString()));
    return copy;
}

bool mayBeReplaced(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    const QString folder = info.exists() ? info.absolutePath() : nearestExistingFolder(path);
    return QFileInfo(folder).isDir() && isWritable(folder) && (!info.exists() || isWritable(path));
}

std::optional<QByteArray> contents(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<bool> holdsAllOf(QSettings& store) {
    const std::optional<QByteArray> bytes = contents(store.fileName());
    if (!bytes)
        return std::nullopt;
    const std::unique_ptr<QTemporaryFile> copy = checkCopyOf(store.fileName(), *bytes);
    if (!copy) {
        // QSettings ends every line it writes, the last one too.
        if (!bytes->isEmpty() && !bytes->endsWith('\n'))
            return false;
        return std::nullopt;
    }
    QSettings stored(copy->fileName(), QSettings::IniFormat);
    const QString group = store.group();
    store.endGroup();
    bool same = true;
    for (const QString& key : store.allKeys())
        same = same && stored.contains(key) && stored.value(key) == store.value(key);
    store.beginGroup(group);
    return same;
}

void putBack(const QString& path, const std::optional<QByteArray>& bytes, bool existedBefore) {
    // The lock QSettings takes for its writes: no other writer comes between.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.lock())
        return;
    if (!existedBefore) {
        QFile::remove(path);
        return;
    }
    // What could not be read is not put back as an empty file.
    if (!bytes)
        return;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        file.write(*bytes) == bytes->size())
        file.commit();
}

QString whyNotWritable(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return described(path, systemReason(EISDIR));
    const QString folder = info.exists() ? info.absolutePath() : nearestExistingFolder(path);
    if (!QFileInfo(folder).isDir())
        return described(folder, systemReason(ENOTDIR));
    if (info.exists() && !isWritable(path))
        return described(path, systemReason(errno));
    // The file is replaced by a new one made in its folder.
    if (!isWritable(folder))
        return described(folder, systemReason(errno));
    if (info.exists()) {
        QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.probe-XXXXXX"));
        if (!probe.open())
            return described(path, probe.errorString());
        // As much as the new file would need, and some: a full disk shows here.
        const QByteArray filler(int(info.size()) + 4096, ' ');
        if (probe.write(filler) != filler.size() || !probe.flush())
            return described(path, probe.errorString());
    }
    return described(path, QStringLiteral("the file could not be replaced"));
}

} // namespace HiveFile
