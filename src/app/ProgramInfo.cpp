#include "app/ProgramInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace ProgramInfo {

void Apply()
{
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    QCoreApplication::setOrganizationName(QString());
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The desktop groups the windows and the tray item by the desktop file. No display name
        // is set: Qt would append it to every window's title ("Setup — Quorvel"), which cuts the
        // narrow dialogs short and keeps the warnings' blinking title from ever going blank.
        QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    }
}

} // namespace ProgramInfo
