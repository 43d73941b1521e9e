/*
 * Registers the program's name and version with Qt, plus the display and desktop file names when a
 * GUI application object exists.
 */
#include "ProgramInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace ProgramInfo {

void Apply()
{
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QCoreApplication::setOrganizationName(QString());
    // The cast gives null under a plain QCoreApplication or before an application object exists.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
        QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    }
}

} // namespace ProgramInfo
