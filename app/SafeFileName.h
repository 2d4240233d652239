// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// File names made from what others chose (a server's name for a download, a page's title for a
// PDF): nothing in them may hide the name or its true extension, reach another folder, or be
// too long for the file system.
namespace SafeFileName {

struct Rules {
    // Only what follows the last "/" or "\" is kept, as of a server's path; otherwise both are
    // replaced like the characters below.
    bool lastPathPart = false;
    // For a name that must do on every system: white space as single plain spaces, and the
    // characters Windows refuses (: * ? " < > |) replaced too.
    bool everySystem = false;
};

// `name` with what a file name must not carry replaced by "_" (control characters, direction
// and other format characters, line and paragraph separators), and no dots or white space at
// either end (a hidden name, a hidden extension); empty when nothing but "_" is left.
QString cleaned(const QString& name, Rules rules = {});

// The extension of `name` with its dot (".doc"), or nothing: none, a leading dot only, or a
// "extension" too long to be one ("report.2024-final-version").
QString extensionOf(const QString& name);

// `name` cut to at most `maxBytes` bytes of UTF-8, between whole characters; with
// `keepExtension` its extension stays, unless that takes half the room or more.
QString shortened(const QString& name, int maxBytes, bool keepExtension = true);

} // namespace SafeFileName
