// SPDX-License-Identifier: MIT
#include "browser/OutsideChoices.h"

#include <QDebug>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString keyOf(const QString& scheme, OutsideChoices::Choice choice) {
    return scheme.toLower() + (choice == OutsideChoices::Choice::Open ? QStringLiteral("/open")
                                                                      : QStringLiteral("/stay"));
}

QStringList sitesOf(const QSettings& file, const QString& key) {
    QStringList sites = file.value(key).toStringList();
    for (QString& site : sites)
        site = site.trimmed();
    return sites;
}

} // namespace

OutsideChoices::OutsideChoices(QString path) : m_path(std::move(path)) {}

QString OutsideChoices::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tiku-shell/outside-programs.conf");
}

std::optional<OutsideChoices::Choice> OutsideChoices::remembered(const QString& scheme,
                                                                 const QString& site) const {
    const QSettings file(m_path, QSettings::IniFormat);
    // Asked to stay and to open both, by a hand-edited file: staying is the safe reading.
    for (const Choice choice : {Choice::Stay, Choice::Open})
        if (sitesOf(file, keyOf(scheme, choice)).contains(site))
            return choice;
    return std::nullopt;
}

bool OutsideChoices::remember(const QString& scheme, const QString& site, Choice choice) const {
    QSettings file(m_path, QSettings::IniFormat);
    for (const Choice other : {Choice::Open, Choice::Stay}) {
        const QString key = keyOf(scheme, other);
        QStringList sites = sitesOf(file, key);
        sites.removeAll(site);
        if (other == choice)
            sites.append(site);
        if (sites.isEmpty())
            file.remove(key);
        else
            file.setValue(key, sites);
    }
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    qWarning().noquote() << QStringLiteral("无法把对外部程序的选择保存到 %1").arg(m_path);
    return false;
}
