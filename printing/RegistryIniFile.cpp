// SPDX-License-Identifier: MIT
// The store outside Windows: an INI file under the XDG config folder, its key paths matched
// whatever their letter case, as registry paths are.
#include "printing/Registry.h"

#include "app/ShellError.h"
#include "printing/HiveFile.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

namespace {

std::unique_ptr<QSettings> openHive() {
    auto store = std::make_unique<QSettings>(Registry::hivePath(), QSettings::IniFormat);
    // Never fall back on rewriting the file in place: a crash must leave the old or new file.
    store->setAtomicSyncRequired(true);
    return store;
}

// The group already in the file whose name matches `wanted` ignoring case, else `wanted`.
QString existingSpelling(QSettings& store, const QString& wanted) {
    QString path;
    for (const QString& part : wanted.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString spelling = part;
        store.beginGroup(path);
        for (const QString& group : store.childGroups())
            if (group.compare(part, Qt::CaseInsensitive) == 0) {
                spelling = group;
                break;
            }
        store.endGroup();
        path = path.isEmpty() ? spelling : path + QLatin1Char('/') + spelling;
    }
    return path;
}

QString existingKeySpelling(QSettings& store, const QString& wanted) {
    for (const QString& key : store.childKeys())
        if (key.compare(wanted, Qt::CaseInsensitive) == 0)
            return key;
    return wanted;
}

// Every QSettings of the process shares the values of a file, the refused one too after a failed
// write: a later read would take it for stored, a later write would store it after all. The
// key's value from before goes back in its place.
void forgetRefusedValue(QSettings& store, const QString& key,
                        const std::optional<QVariant>& previous) {
    if (previous)
        store.setValue(key, *previous);
    else
        store.remove(key);
    store.sync();
}

} // namespace

QString Registry::hivePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tiku-shell/HKEY_CURRENT_USER.ini");
}

void Registry::OpenKey(const QString& key) {
    m_store = openHive();
    m_group = existingSpelling(*m_store, QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')));
    m_store->beginGroup(m_group);
    // QSettings reports a parse problem of the old file, not of a later write: noted here.
    m_readCleanly = m_store->status() != QSettings::FormatError;
}

void Registry::WriteString(const QString& name, const QString& value) {
    if (!m_store)
        throw ShellError(failedToSet(name));
    const QString key = existingKeySpelling(*m_store, name);
    // An unchanged value is not rewritten, so nothing in the file can be lost by it.
    if (m_store->contains(key) && m_store->value(key).toString() == value)
        return;
    // What a rewrite would drop is kept beside the file before the first rewrite, when the
    // rewrite can happen at all.
    if ((!m_readCleanly || HiveFile::rewriteWouldLoseLines(hivePath())) &&
        HiveFile::mayBeReplaced(hivePath())) {
        HiveFile::keepCopy(hivePath(), failedToSet(name));
        m_readCleanly = true;
    }
    const bool existedBefore = QFileInfo::exists(hivePath());
    const std::optional<QByteArray> before = HiveFile::contents(hivePath());
    const std::optional<QVariant> previous =
        m_store->contains(key) ? std::optional(m_store->value(key)) : std::nullopt;
    m_store->setValue(key, value);
    m_store->sync();
    // The write is judged by what the file holds afterwards, not by how the old file parsed; a
    // write that cannot be checked is not called failed.
    // A file with a parse problem masks a refused write's status; a file left as it was shows it.
    const bool refused = m_store->status() == QSettings::AccessError ||
                         (before && HiveFile::contents(hivePath()) == before);
    if (refused || HiveFile::holdsAllOf(*m_store) == false) {
        const QString why = HiveFile::whyNotWritable(hivePath());
        // The refused value leaves the process's settings first, so that no later write stores
        // it after all; then the file gets its old bytes back.
        forgetRefusedValue(*m_store, key, previous);
        if (!refused)
            HiveFile::putBack(hivePath(), before, existedBefore);
        throw ShellError(failedToSet(name), why);
    }
}
