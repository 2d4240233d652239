// SPDX-License-Identifier: MIT
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

bool install(const QLocale& locale, const QString& catalogue, QStringList& loaded) {
    // Owned by the application: a translator works for as long as it is installed.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, catalogue, QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        loaded << translator->filePath();
        return true;
    }
    delete translator;
    return false;
}

} // namespace

QStringList loadQtTranslations(const QLocale& locale) {
    QStringList loaded;
    // A few languages have only the older, whole "qt" catalogue.
    if (!install(locale, QStringLiteral("qtbase"), loaded))
        install(locale, QStringLiteral("qt"), loaded);
    install(locale, QStringLiteral("qtwebengine"), loaded);
    return loaded;
}
