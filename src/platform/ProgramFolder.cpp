/*
 * Finds files by their place relative to the program's own folder, and falls back to a module's
 * built copy only when the program itself runs from the build tree.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

QString Beside(const QString &relative, const QString &file)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative +
                           QLatin1Char('/') + file);
}

QString OwnModule(const QString &name, const QString &built)
{
    const QString installed = Beside(QStringLiteral(QUORVEL_REL_MODULE_DIR), name);
    if (QFileInfo(installed).isFile())
        return installed;
    const QString buildTree = QStringLiteral(QUORVEL_BUILD_TREE "/");
    // Both texts end in a slash, so that a program in /work/build2 is not taken for one in
    // /work/build.
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    if (QDir::isAbsolutePath(built) && programFolder.startsWith(buildTree) &&
        QFileInfo(built).isFile())
        return built;
    return {};
}

} // namespace ProgramFolder
