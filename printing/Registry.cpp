// SPDX-License-Identifier: MIT
#include "printing/Registry.h"

#include <QSettings>

// The store itself is in RegistryWindows.cpp (the registry) or RegistryIniFile.cpp (the INI file).

Registry::Registry() = default;
Registry::~Registry() = default;

void Registry::CloseKey() {
    m_store.reset();
    m_group.clear();
}

QString Registry::failedToSet(const QString& name) {
    return QStringLiteral("Failed to set data for '%1'").arg(name);
}
