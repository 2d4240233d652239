// SPDX-License-Identifier: MIT
#include "printing/HiveFile.h"

#include "app/ShellError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace HiveFile {

namespace {

bool isKeptByARewrite(const QByteArray& line) {
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return true;
    if (text.startsWith(';') || text.startsWith('#'))
        return false;
    if (text.startsWith('['))
        return text.endsWith(']');
    return text.indexOf('=') > 0;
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

} // namespace

bool rewriteWouldLoseLines(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    return !std::all_of(lines.begin(), lines.end(), isKeptByARewrite);
}

QString keepCopy(const QString& path, const QString& failure) {
    QString copy = path + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".bak.%1").arg(n);
    QFile file(path);
    if (!file.copy(copy))
        throw ShellError(failure,
                         QStringLiteral("%1 could not be kept as %2 before rewriting it: %3")
                             .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy),
                                  file.errorString()));
    return copy;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool holdsAllOf(QSettings& store) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("stored.ini"));
    if (!dir.isValid() || !QFile::copy(store.fileName(), copy))
        return false;
    QSettings stored(copy, QSettings::IniFormat);
    const QString group = store.group();
    store.endGroup();
    bool same = true;
    for (const QString& key : store.allKeys())
        same = same && stored.contains(key) && stored.value(key) == store.value(key);
    store.beginGroup(group);
    return same;
}

void putBack(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        file.write(bytes) == bytes.size())
        file.commit();
}

QString whyNotWritable(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return described(path, systemReason(EISDIR));
    const QString folder = info.exists() ? info.absolutePath() : nearestExistingFolder(path);
    if (!QFileInfo(folder).isDir())
        return described(folder, systemReason(ENOTDIR));
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return described(path, systemReason(errno));
    // The file is replaced by a new one made in its folder.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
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
