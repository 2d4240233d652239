// SPDX-License-Identifier: MIT
#include "browser/DesktopSchemeHandler.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace DesktopSchemeHandler {

void lookUp(const QString& scheme, QObject* context, std::function<void(const QString&)> found) {
    auto* query = new QProcess(context);
    query->setProgram(QStringLiteral("xdg-mime"));
    query->setArguments({QStringLiteral("query"), QStringLiteral("default"),
                         QStringLiteral("x-scheme-handler/") + scheme});
    query->setStandardInputFile(QProcess::nullDevice());
    query->setProcessChannelMode(QProcess::SeparateChannels);
    const auto answer = [query, found](const QString& id) {
        query->disconnect();
        query->deleteLater();
        found(id.isEmpty() ? QString() : programName(id));
    };
    QObject::connect(query, &QProcess::finished, context, [query, answer](int status) {
        const QString id =
            QString::fromLocal8Bit(query->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
        answer(status == 0 ? id.trimmed() : QString());
    });
    // No xdg-mime: no program can be named, nor started through xdg-open.
    QObject::connect(query, &QProcess::errorOccurred, context, [answer](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            answer({});
    });
    query->start();
}

QString programName(const QString& id) {
    const QString path = entryPath(id);
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        if (const QString name = entryName(file.read(64 * 1024)); !name.isEmpty())
            return name;
    QString bare = id;
    if (bare.endsWith(QLatin1String(".desktop")))
        bare.chop(8);
    return bare;
}

QString entryName(const QByteArray& desktopEntry) {
    // The shell speaks Chinese: the names it shows are the Chinese ones where there are some.
    const QStringList keys = {QStringLiteral("Name[zh_CN]"), QStringLiteral("Name[zh_Hans]"),
                              QStringLiteral("Name[zh]"), QStringLiteral("Name")};
    QHash<QString, QString> values;
    bool inEntry = false;
    for (const QByteArray& raw : desktopEntry.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inEntry && equals > 0)
            values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    for (const QString& key : keys)
        if (const QString name = values.value(key); !name.isEmpty())
            return name;
    return {};
}

QString entryPath(const QString& id) {
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        return {};
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        const QString direct = QDir(folder).filePath(id);
        if (QFileInfo(direct).isFile())
            return direct;
        // In a subfolder, the id names it with "-" for "/".
        QDirIterator entries(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-')) ==
                id)
                return path;
        }
    }
    return {};
}

bool open(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QString::fromLatin1(url.toEncoded())});
#else
    return QDesktopServices::openUrl(url);
#endif
}

} // namespace DesktopSchemeHandler
