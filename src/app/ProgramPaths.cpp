#include "app/ProgramPaths.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace ProgramPaths {

QStringList HelpPageCandidates()
{
    return {ProgramFolder::Beside(QStringLiteral(QUORVEL_REL_DATADIR),
                                  QStringLiteral("help/index.html")),
            QStringLiteral(QUORVEL_SOURCE_HELP)};
}

QString HelpPage(const QLocale &locale)
{
    // The page in the person's language (index.<language>.html beside index.html) where there
    // is one, else the English page, in the first folder that has a help page at all.
    const QString language = QLocale::languageToCode(locale.language());
    for (const QString &candidate : HelpPageCandidates()) {
        if (!QFileInfo(candidate).isFile())
            continue;
        if (locale.language() != QLocale::English && locale.language() != QLocale::C &&
            !language.isEmpty()) {
            QString translated = candidate;
            translated.replace(translated.size() - 5, 5,
                               QLatin1Char('.') + language + QStringLiteral(".html"));
            if (QFileInfo(translated).isFile())
                return translated;
        }
        return candidate;
    }
    return {};
}

QString ProbeLibrary()
{
    const QString name = QStringLiteral("libdialprobe.so.3");
    const QString own = ProgramFolder::OwnModule(name, QStringLiteral(QUORVEL_BUILD_PROBE));
    return own.isEmpty() ? name : own;
}

} // namespace ProgramPaths
