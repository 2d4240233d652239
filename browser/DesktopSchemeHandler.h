// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

// The desktop's program for links of one scheme (its x-scheme-handler/<scheme> default, as
// xdg-mime names it) and the way to start it (xdg-open).
namespace DesktopSchemeHandler {

// Asks xdg-mime for the desktop entry that opens `scheme:` links; `found` gets that program's
// name, or an empty string when none is set (or it cannot be asked). Called from the event loop,
// unless `context` has gone by then.
void lookUp(const QString& scheme, QObject* context, std::function<void(const QString&)> found);

// The name desktop entry `id` ("qq.desktop") shows: its Chinese Name, else its Name, else the id
// without ".desktop".
QString programName(const QString& id);

// The Name of a desktop entry's [Desktop Entry] group, in Chinese where it has one; empty when it
// has none.
QString entryName(const QByteArray& desktopEntry);

// The file of desktop entry `id` under the XDG data folders' applications/ ("kde-app.desktop"
// may be kde/app.desktop), or empty.
QString entryPath(const QString& id);

// Hands `url` to the desktop's program for it; false when that could not be started.
bool open(const QUrl& url);

} // namespace DesktopSchemeHandler
