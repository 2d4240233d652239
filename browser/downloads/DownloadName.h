// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

// The file name the save dialog proposes for a download, made from the name the server sent.
// A server chooses neither the folder nor how the desktop treats the file: only a base name is
// kept, without path separators or control characters, no hidden name (no leading dot), a
// launcher (.desktop and the like) gets ".download" after it, and the name fits the file
// system (255 bytes), its extension kept.
namespace DownloadName {

// The most bytes a proposed name takes in UTF-8: ext4 and most Linux file systems take 255, and
// the engine writes the file under the name with ".crdownload" after it until it is complete.
constexpr int kMaxBytes = 255 - 11;

// `serverName` as the engine hands it over; `pageCharset` is the charset of the page that started
// the download (empty when unknown), for names sent as raw bytes in that charset; `fallback` is
// used when nothing usable is left of the server's name.
QString proposed(const QString& serverName, const QString& pageCharset, const QString& fallback);

// Raw bytes the engine passed on one character per byte, read in `pageCharset` (GB18030 for
// GBK and GB2312); any other name is returned as it is.
QString decodedRawName(const QString& name, const QString& pageCharset);

// The base name without what a file name must not carry; may be empty.
QString cleaned(const QString& name);

// `name` shortened to at most `maxBytes` bytes of UTF-8, its extension kept.
QString shortened(const QString& name, int maxBytes = kMaxBytes);

// `name` when `taken` says it is free, else the first free one of "name (1).doc",
// "name (2).doc", ... (before a double extension such as ".tar.gz"), within kMaxBytes.
QString untaken(const QString& name, const std::function<bool(const QString&)>& taken);

} // namespace DownloadName
