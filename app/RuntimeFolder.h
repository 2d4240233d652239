// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A folder of this user's alone for the shell's socket: no other user may create, replace or
// answer for what is in it. The session's runtime folder ($XDG_RUNTIME_DIR, or the
// one Qt makes without it) when it is such a folder; else one the shell makes in its cache
// folder. Qt's warnings about the runtime folder are left for the user to see.
struct RuntimeFolder {
    QString path;    // empty when no private folder could be had
    QString problem; // why the runtime folder, or the shell's own, was not used; else empty

    static RuntimeFolder find();
};

// Why `path` is not a folder (not a link to one) that only this user owns and can enter, in a
// few words ("belongs to another user (uid 1001)"); empty when it is one.
QString whyNotPrivateFolder(const QString& path);

// Why `path` is not a folder of this user's that no one else may write in (group and others
// without write permission; a link to one will do); empty when it is one.
QString whyOthersCanWriteIn(const QString& path);

// Why the entry at `path`, where one exists, is not this user's own socket (or, with
// `socket` false, regular file); empty when it is, or when nothing is there.
QString whyNotOwnEntry(const QString& path, bool socket);
