#pragma once

#include <QLocale>

// The program's texts in the person's language: Quorvel's own translation (built into the
// program) and Qt's (its standard buttons and dialogs), chosen by the system locale (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG). English, the source language, needs none. Installed on the
// application object that exists when called, and gone with it.
namespace Translations {

// The languages Quorvel's own translations cover, as QLocale names ("fr").
QStringList Available();
// Installs the translators for the locale; returns whether Quorvel's own was found.
bool Install(const QLocale &locale = QLocale::system());

} // namespace Translations
