// SPDX-License-Identifier: MIT
#include "app/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString belongsToAnother(uid_t owner) {
    return QStringLiteral("belongs to another user (uid %1)").arg(owner);
}

// The shell's own folder, in its cache folder (which lies in the user's home): made where
// missing, given to this user alone, and checked as it is found afterwards.
RuntimeFolder ownFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {{}, QStringLiteral("there is no cache folder to make one in")};
    const QString path = QDir(cache).filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(cache))
        return {{}, QStringLiteral("%1 cannot be made").arg(cache)};
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {{}, QStringLiteral("%1 cannot be made: %2").arg(path, systemError(errno))};
    // A folder of ours left open by someone's chmod is closed again; anything else is refused.
    struct stat status {};
    if (::lstat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & 07777) != 0700)
        ::chmod(native.constData(), 0700);
    if (const QString why = whyNotPrivateFolder(path); !why.isEmpty())
        return {{}, QStringLiteral("%1 %2").arg(path, why)};
    return {path, {}};
}

} // namespace

QString whyNotPrivateFolder(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("cannot be read (%1)").arg(systemError(errno));
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("is a symbolic link");
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("is not a folder");
    if (status.st_uid != ::geteuid())
        return belongsToAnother(status.st_uid);
    if ((status.st_mode & 07777) != 0700)
        return QStringLiteral("is open to other users (mode %1, not 0700)")
            .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

QString whyOthersCanWriteIn(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("cannot be read (%1)").arg(systemError(errno));
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("is not a folder");
    if (status.st_uid != ::geteuid())
        return belongsToAnother(status.st_uid);
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("is open to other users' writes (mode %1)")
            .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

QString whyNotOwnEntry(const QString& path, bool socket) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("cannot be read (%1)").arg(systemError(errno));
    if (socket ? !S_ISSOCK(status.st_mode) : !S_ISREG(status.st_mode))
        return socket ? QStringLiteral("is not a socket") : QStringLiteral("is not a plain file");
    if (status.st_uid != ::geteuid())
        return belongsToAnother(status.st_uid);
    return {};
}

RuntimeFolder RuntimeFolder::find() {
    // Qt says on standard error what it found wrong with $XDG_RUNTIME_DIR (unset, another
    // user's, open to others), and gives nothing for a folder of another user; a symbolic link
    // it follows, and the shell refuses, as whoever owns the link may point it elsewhere later.
    const QString session = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString problem =
        session.isEmpty() ? QStringLiteral("there is no usable runtime folder") : QString();
    if (!session.isEmpty()) {
        // Checked as it was given: a trailing slash would let lstat follow a link.
        const QString given = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
        const QString checked = given.isEmpty() || given == QLatin1String(".") ? session : given;
        const QString why = whyNotPrivateFolder(checked);
        if (why.isEmpty())
            return {checked, {}};
        problem = QStringLiteral("the runtime folder %1 %2").arg(checked, why);
    }
    RuntimeFolder own = ownFolder();
    if (own.path.isEmpty())
        own.problem = problem + QStringLiteral(", and ") + own.problem;
    else
        own.problem = problem;
    return own;
}
