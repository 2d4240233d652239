// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QStringList>

// Qt's own translations for `locale` (Qt's base and WebEngine catalogues, from Qt's translations
// folder), installed on the application, so that Qt's dialogs, the file dialog and message-box
// buttons speak the user's language. Returns the catalogues loaded; none where Qt has no
// translation for the language or none is installed.
QStringList loadQtTranslations(const QLocale& locale = QLocale::system());
