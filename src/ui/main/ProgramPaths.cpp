/*
 * Locates the help page and the probe library, trying a path relative to the executable before one
 * fixed at build time.
 */
#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramPaths {

namespace {
QString beside(const QString &relative, const QString &file)
{
    // cleanPath folds ".." parts: "/opt/bin" with "../share" and "a.html" gives
    // "/opt/share/a.html".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative +
                           QLatin1Char('/') + file);
}
} // namespace

QStringList HelpPageCandidates()
{
    return {beside(QStringLiteral(QUORVEL_REL_DATADIR), QStringLiteral("help/index.html")),
            QStringLiteral(QUORVEL_SOURCE_HELP)};
}

QString HelpPage()
{
    for (const QString &candidate : HelpPageCandidates()) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    // An empty string tells the caller that no candidate is a regular file.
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
    // With no slash in it, the bare name is one the dynamic loader looks up on its own search
    // path.
    return name;
}

} // namespace ProgramPaths
