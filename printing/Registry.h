// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The current user's registry, as much of it as the shell writes: open a key (creating it), write
// string values, close. On Windows this is HKEY_CURRENT_USER itself. Elsewhere the hive is an INI
// file, $XDG_CONFIG_HOME/tiku-shell/HKEY_CURRENT_USER.ini, laid out as QSettings writes nested
// keys: the key path's first part is the group, the rest of it and the value name make the entry
// (`[SoftWare]`, `Microsoft\Internet%20Explorer\PageSetup\header=`). Key paths match whatever
// their letter case, as registry paths do. Every write reaches the store before it
// returns, atomically, and leaves every other value as it was.
// The store itself is in RegistryWindows.cpp (the registry) or RegistryIniFile.cpp (the INI file).
class Registry {
public:
    Registry() = default;
    ~Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens `key` (backslash-separated, relative to the hive); a missing key is made on the first
    // write.
    void OpenKey(const QString& key);
    // Stores `value` as a string named `name` in the open key; ShellError
    // "Failed to set data for '<name>'" when it cannot be stored, its details naming the file and
    // the system's reason. Before the first rewrite of a file with lines QSettings would drop
    // (comments, lines it cannot parse), the file is copied beside itself (HiveFile::keepCopy).
    void WriteString(const QString& name, const QString& value);
    void CloseKey() {
        m_store.reset();
        m_group.clear();
    }

    // Where the hive lives on this platform (a file path, or the registry root on Windows).
    static QString hivePath();

private:
    static QString failedToSet(const QString& name) {
        return QStringLiteral("Failed to set data for '%1'").arg(name);
    }

    std::unique_ptr<QSettings> m_store;
    QString m_group;
    // Whether the INI file parsed without a problem when the key was opened.
    bool m_readCleanly = true;
};
