#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Where the program's companions are: next to an installed program first (relative to the
// program's own folder, so any installation prefix works), then in the build tree it came from.
namespace ProgramPaths {

// The places the help page is looked for, in order.
QStringList HelpPageCandidates();
// The first existing help page, in the locale's language where there is one (index.fr.html),
// else in English; "" when there is none.
QString HelpPage(const QLocale &locale = QLocale::system());
// The probe library to load: the first existing candidate file, else its bare name, which the
// loader then searches for the usual way.
QString ProbeLibrary();

} // namespace ProgramPaths
