// SPDX-License-Identifier: MIT
#include "app/InputMethodPlugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QRegularExpression>

namespace InputMethodPlugin {

namespace {

const QString kInterface =
    QStringLiteral("org.qt-project.Qt.QPlatformInputContextFactoryInterface.5.1");

} // namespace

QString desktopMethod(const QProcessEnvironment& environment) {
    const QString qt = environment.value(QStringLiteral("QT_IM_MODULE")).trimmed();
    if (!qt.isEmpty())
        return qt.toLower();
    static const QRegularExpression im(QStringLiteral("@im=([^\\s@]+)"));
    const QRegularExpressionMatch x = im.match(environment.value(QStringLiteral("XMODIFIERS")));
    if (x.hasMatch())
        return x.captured(1).toLower();
    return environment.value(QStringLiteral("GTK_IM_MODULE")).trimmed().toLower();
}

QString packageFor(const QString& method) {
    // fcitx5's plug-in also serves fcitx 4, under both names.
    if (method == QLatin1String("fcitx") || method == QLatin1String("fcitx5"))
        return QStringLiteral("fcitx5-frontend-qt6");
    if (method == QLatin1String("ibus"))
        return QStringLiteral("libqt6gui6");
    return QString();
}

QStringList availableKeys(const QStringList& pluginFolders) {
    QStringList keys;
    for (const QString& folder : pluginFolders) {
        const QDir contexts(folder + QStringLiteral("/platforminputcontexts"));
        for (const QString& file : contexts.entryList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(contexts.filePath(file)).metaData();
            if (meta.value(QStringLiteral("IID")).toString() != kInterface)
                continue;
            const QJsonArray names = meta.value(QStringLiteral("MetaData"))
                                         .toObject()
                                         .value(QStringLiteral("Keys"))
                                         .toArray();
            for (const QJsonValue& name : names)
                keys << name.toString().toLower();
        }
    }
    keys.removeDuplicates();
    return keys;
}

std::optional<Notice> noticeFor(const QString& method, const QStringList& keys) {
    const QString package = packageFor(method);
    if (package.isEmpty() || keys.contains(method))
        return std::nullopt;
    Notice notice;
    notice.method = method;
    notice.package = package;
    notice.line = QStringLiteral("tiku-shell: the input method %1 has no Qt 6 plug-in here, so "
                                 "Chinese cannot be typed into pages; install the %2 package")
                      .arg(method, package);
    notice.statusLine = QStringLiteral("输入法 %1 缺少 Qt 6 插件，无法输入中文：请安装软件包 %2")
                            .arg(method, package);
    return notice;
}

std::optional<Notice> missing() {
    const QString method = desktopMethod(QProcessEnvironment::systemEnvironment());
    // No plug-in is read for a desktop without an input method Debian has one for.
    if (packageFor(method).isEmpty())
        return std::nullopt;
    return noticeFor(method, availableKeys(QCoreApplication::libraryPaths()));
}

} // namespace InputMethodPlugin
