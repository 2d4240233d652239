// SPDX-License-Identifier: MIT
// The store on Windows: HKEY_CURRENT_USER itself, through QSettings' native format.
#include "printing/Registry.h"

#include "app/ShellError.h"

#include <QSettings>

QString Registry::hivePath() {
    return QStringLiteral("HKEY_CURRENT_USER");
}

void Registry::OpenKey(const QString& key) {
    m_store = std::make_unique<QSettings>(hivePath(), QSettings::NativeFormat);
    m_group = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_store->beginGroup(m_group);
}

void Registry::WriteString(const QString& name, const QString& value) {
    if (!m_store)
        throw ShellError(failedToSet(name));
    // An unchanged value is not rewritten.
    if (m_store->contains(name) && m_store->value(name).toString() == value)
        return;
    m_store->setValue(name, value);
    m_store->sync();
    if (m_store->status() == QSettings::AccessError || m_store->value(name).toString() != value)
        throw ShellError(failedToSet(name));
}
