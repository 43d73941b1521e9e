#include "app/SingleInstance.h"

#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <sys/un.h>

SingleInstance::SingleInstance(QString dataFolder, QString runtimeFolder, QObject *parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder)),
      m_runtimeFolder(std::move(runtimeFolder))
{
}

QString SingleInstance::lockFileName() const
{
    return InstanceLock::FileName(m_dataFolder);
}

QString SingleInstance::socketName() const
{
    if (!m_socketName.isEmpty())
        return m_socketName;
    const QString beside = m_dataFolder + QStringLiteral("/quorvel.socket");
    if (QFile::encodeName(beside).size() < qsizetype(sizeof(sockaddr_un::sun_path))) {
        m_socketName = beside;
        return m_socketName;
    }
    // Too long for a socket's address: the runtime folder, under a name of this data folder.
    QString runtime = m_runtimeFolder;
    if (runtime.isEmpty()) {
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString asked = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (asked.isEmpty() || QDir::cleanPath(runtime) != QDir::cleanPath(asked)) {
            // Qt falls back to a folder of its own in /tmp when XDG_RUNTIME_DIR is unset or
            // unusable: said, since a start from a session with a usable one looks elsewhere.
            std::fprintf(stderr, "quorvel: %s\n",
                         qPrintable(tr("XDG_RUNTIME_DIR (%1) cannot be used; a second start "
                                       "finds this Quorvel through %2 instead.")
                                        .arg(asked.isEmpty() ? tr("not set") : asked,
                                             QDir::toNativeSeparators(runtime))));
        }
    }
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(m_dataFolder), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    m_socketName = runtime + QStringLiteral("/quorvel-") + QString::fromLatin1(key) +
                   QStringLiteral(".socket");
    return m_socketName;
}

Result<SingleInstance::Claim> SingleInstance::claim()
{
    const Result<InstanceLock::State> lock = m_lock.take(m_dataFolder);
    if (!lock) {
        return Result<Claim>::Failed(
            tr("Couldn't create the lock file %1, which keeps a second Quorvel "
               "from running on the same data:\n%2\n\nCheck that the folder is yours and "
               "writable, then start Quorvel again.")
                .arg(QDir::toNativeSeparators(lockFileName()), lock.problem()));
    }
    switch (*lock) {
    case InstanceLock::State::Held:
        listen();
        return Claim::Ours;
    case InstanceLock::State::Taken:
        break;
    }
    // Whoever starts the program again is looking for it: the running one comes forward, and
    // that is all.
    return askRunningToShow() ? Claim::ShownRunning : Claim::Refused;
}

void SingleInstance::listen()
{
    m_server = std::make_unique<LocalRequestServer>([this](const QByteArray &request) {
        // One short line is all a second start says.
        if (request.trimmed() == "show")
            Q_EMIT showRequested();
        return QByteArray("shown");
    });
    // The data folder is there already (the lock is in it); a runtime folder may not be.
    MakePrivateFolder(QFileInfo(socketName()).path());
    // The lock is ours, so a socket left where it belongs is a crashed run's: listen() takes its
    // place.
    if (const Outcome listening = m_server->listen(socketName()); !listening) {
        // Not fatal: a second start is still refused by the lock, it just cannot show us.
        qWarning("quorvel: %s", qPrintable(listening.problem()));
    }
}

bool SingleInstance::askRunningToShow()
{
    // The answer is awaited with events running, so that a running instance in this same
    // process (as in tests) can answer too.
    const Result<QByteArray> answer =
        AskLocalServer(socketName(), "show", std::chrono::milliseconds(3000));
    return answer && answer->trimmed() == "shown";
}
