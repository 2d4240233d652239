// SPDX-License-Identifier: MIT
#pragma once

#include "printing/Registry.h"

#include <QString>

// The browser's page-setup key under the current user, holding the print header and footer.
inline const QString kPageSetupKey =
    QStringLiteral("SoftWare\\Microsoft\\Internet Explorer\\PageSetup");

// Stores `value` as the string `name` under the page-setup key, creating the key when missing.
// Raises ShellError "Failed to set data for '<name>'" when the value cannot be stored.
inline void PageSetupWriter(const QString& name, const QString& value) {
    Registry registry;
    // Whether the key opened shows in the write: a key that cannot be made cannot be written.
    registry.OpenKey(kPageSetupKey);
    registry.WriteString(name, value);
    registry.CloseKey();
}
