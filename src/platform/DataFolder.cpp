#include "platform/DataFolder.h"

#include "platform/PrivateFolder.h"

#include <QDir>

QString DefaultDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is to be ignored, as XDG base directories must be absolute.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/quorvel");
}

bool MakePrivateFolder(const QString &path)
{
    // The mode is set on the folder opened, not through its name again.
    return PrivateFolder::OpenPath(path, true).isValid();
}
