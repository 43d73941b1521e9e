#pragma once

#include <QLocale>

// The program's texts in the person's language: Quorvel's own translation (built into the
// program) and Qt's (its standard buttons and dialogs), chosen by the system locale (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG). English, the source language, needs no translation, only the
// plural forms of the texts with a count ("1 minute", "2 minutes"): that catalogue is installed
// whatever the language, so that a language without a translation reads as English does.
// Installed on the application object that exists when called, and gone with it.
namespace Translations {

// The languages Quorvel's own translations cover, as QLocale names ("fr").
QStringList Available();
// Installs the translators for the locale; returns whether Quorvel's own translation into its
// language was found.
bool Install(const QLocale &locale = QLocale::system());

} // namespace Translations
