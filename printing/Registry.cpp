// SPDX-License-Identifier: MIT
#include "printing/Registry.h"

#include "app/ShellError.h"
#ifndef Q_OS_WIN
#include "printing/HiveFile.h"
#endif

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

namespace {

#ifdef Q_OS_WIN
std::unique_ptr<QSettings> openHive() {
    return std::make_unique<QSettings>(Registry::hivePath(), QSettings::NativeFormat);
}
#else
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
#endif

QString failedToSet(const QString& name) {
    return QStringLiteral("Failed to set data for '%1'").arg(name);
}

// Whether the file now holds every value of `store`. A disk that refuses the end of the file
// (full, or over a size limit) leaves QSaveFile committing it cut short without an error, so what
// was stored is read back, from a copy: a second QSettings on the same file would share the
// first one's parsed values instead of reading the file again.
bool storedAsWritten(QSettings& store) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("stored.ini"));
    if (!dir.isValid() || !QFile::copy(store.fileName(), copy))
        return false;
    QSettings stored(copy, QSettings::IniFormat);
    const QString group = store.group();
    store.endGroup();
    bool same = true;
    for (const QString& key : store.allKeys())
        same = same && stored.contains(key) && stored.value(key) == store.value(key);
    store.beginGroup(group);
    return same;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file as it was is no larger than the one refused, and goes back in one piece.
void putBack(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        file.write(bytes) == bytes.size())
        file.commit();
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

Registry::Registry() = default;
Registry::~Registry() = default;

QString Registry::hivePath() {
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tiku-shell/HKEY_CURRENT_USER.ini");
#endif
}

void Registry::OpenKey(const QString& key) {
    m_store = openHive();
    const QString path = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
#ifdef Q_OS_WIN
    m_group = path;
#else
    m_group = existingSpelling(*m_store, path);
#endif
    m_store->beginGroup(m_group);
    // QSettings reports a parse problem of the old file, not of a later write: noted here.
    m_readCleanly = m_store->status() != QSettings::FormatError;
}

void Registry::WriteString(const QString& name, const QString& value) {
    if (!m_store)
        throw ShellError(failedToSet(name));
#ifdef Q_OS_WIN
    const QString key = name;
#else
    const QString key = existingKeySpelling(*m_store, name);
#endif
    // An unchanged value is not rewritten, so nothing in the file can be lost by it.
    if (m_store->contains(key) && m_store->value(key).toString() == value)
        return;
#ifndef Q_OS_WIN
    // What a rewrite would drop is kept beside the file before the first rewrite.
    if (!m_readCleanly || HiveFile::rewriteWouldLoseLines(hivePath())) {
        HiveFile::keepCopy(hivePath(), failedToSet(name));
        m_readCleanly = true;
    }
#endif
#ifdef Q_OS_WIN
    m_store->setValue(key, value);
    m_store->sync();
    if (m_store->status() == QSettings::AccessError || m_store->value(key).toString() != value)
        throw ShellError(failedToSet(name));
#else
    const QByteArray before = fileBytes(hivePath());
    const std::optional<QVariant> previous =
        m_store->contains(key) ? std::optional(m_store->value(key)) : std::nullopt;
    m_store->setValue(key, value);
    m_store->sync();
    // The write is judged by what the file holds afterwards, not by how the old file parsed.
    if (m_store->status() == QSettings::AccessError || !storedAsWritten(*m_store)) {
        const QString why = HiveFile::whyNotWritable(hivePath());
        if (m_store->status() != QSettings::AccessError)
            putBack(hivePath(), before);
        forgetRefusedValue(*m_store, key, previous);
        throw ShellError(failedToSet(name), why);
    }
#endif
}

void Registry::CloseKey() {
    m_store.reset();
    m_group.clear();
}
