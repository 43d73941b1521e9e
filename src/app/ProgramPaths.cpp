#include "app/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramPaths {

namespace {
QString beside(const QString &relative, const QString &file)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative +
                           QLatin1Char('/') + file);
}
} // namespace

QStringList HelpPageCandidates()
{
    return {beside(QStringLiteral(QUORVEL_REL_DATADIR), QStringLiteral("help/index.html")),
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
    const QStringList candidates = {beside(QStringLiteral(QUORVEL_REL_LIBDIR), name),
                                    QStringLiteral(QUORVEL_BUILD_PROBE)};
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return candidate;
    }
    return name;
}

} // namespace ProgramPaths
