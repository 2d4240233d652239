// SPDX-License-Identifier: MIT
#include "app/SystemReason.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QtGlobal>
#include <cerrno>
#include <cstring>

namespace {

struct Words {
    int errorNumber;
    const char* chinese;
};

const Words kWords[] = {
    {ENOSPC, "磁盘空间不足"},
#ifdef EDQUOT
    {EDQUOT, "磁盘配额已用完"},
#endif
    {EACCES, "没有写入权限"},
    {EPERM, "没有写入权限"},
    {EROFS, "磁盘是只读的"},
    {ENOENT, "文件夹不存在"},
    {ENOTDIR, "路径中有一项不是文件夹"},
    {EISDIR, "同名的文件夹已存在"},
    {EFBIG, "文件太大"},
    {ENAMETOOLONG, "文件名或路径太长"},
    {EIO, "磁盘读写出错"},
    {EMFILE, "打开的文件太多"},
};

} // namespace

namespace SystemReason {

QString chinese(int errorNumber) {
    for (const Words& words : kWords)
        if (words.errorNumber == errorNumber)
            return QString::fromUtf8(words.chinese);
    return {};
}

// Qt words a failed file operation with the C library's text for its errno (or its own for a
// few), so the text tells the errno back.
QString chineseFor(const QString& systemText, const QString& fallback) {
    for (const Words& words : kWords)
        if (systemText == qt_error_string(words.errorNumber) ||
            systemText == QString::fromLocal8Bit(std::strerror(words.errorNumber)))
            return QString::fromUtf8(words.chinese);
    return fallback;
}

QString folderProblem(const QString& folder, qint64 bytes) {
    const QFileInfo info(folder);
    if (!info.exists())
        return chinese(ENOENT);
    if (!info.isDir())
        return chinese(ENOTDIR);
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly())
        return chinese(EROFS);
    if (!info.isWritable())
        return chinese(EACCES);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes)
        return chinese(ENOSPC);
    return {};
}

} // namespace SystemReason
