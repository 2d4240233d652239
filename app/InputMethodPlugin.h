// SPDX-License-Identifier: MIT
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// Chinese is typed through the desktop's input method, which reaches a Qt 6 program only through
// Qt's input-context plug-in for it. Without that plug-in Qt falls back on plain keys and nothing
// on screen says why "nihao" stays Latin letters.
namespace InputMethodPlugin {

struct Notice {
    QString method;     // as the desktop names it: "fcitx"
    QString package;    // the Debian package with its Qt 6 plug-in
    QString line;       // for standard error
    QString statusLine; // for the window's status bar
};

// The input method the desktop names, in lower case: QT_IM_MODULE, else the "@im=" of
// XMODIFIERS, else GTK_IM_MODULE; empty when none is named.
QString desktopMethod(const QProcessEnvironment& environment);

// The Debian package with the Qt 6 plug-in for `method`; empty for a name Debian ships none for
// (Qt's own "compose", GTK's "simple", ...).
QString packageFor(const QString& method);

// The keys ("ibus", "fcitx5", ...) of the input-context plug-ins in `pluginFolders`, each a Qt
// plug-in folder as QCoreApplication::libraryPaths() lists them, read as Qt's own loader reads
// them, without loading any.
QStringList availableKeys(const QStringList& pluginFolders);

// What to tell when `method` has a Debian package but no plug-in among `keys`.
std::optional<Notice> noticeFor(const QString& method, const QStringList& keys);

// The check for this process: its environment against the plug-ins Qt can load. Needs the
// application object.
std::optional<Notice> missing();

} // namespace InputMethodPlugin
