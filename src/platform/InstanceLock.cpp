/*
 * Takes and gives up the lock that keeps a data folder to one running program. The open descriptor
 * carries the lock, so closing it is what releases it. take() stores the descriptor only once
 * flock() has succeeded, so held() is not true for a refused lock.
 */
#include "platform/InstanceLock.h"

#include "platform/ErrnoText.h"
#include "platform/PrivateFolder.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    release();
}

QString InstanceLock::FileName(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/quorvel.lock");
}

Result<InstanceLock::State> InstanceLock::take(const QString &dataFolder)
{
    // A lock still held from an earlier call would make flock() refuse a second descriptor on the
    // same file, even within this process.
    release();
    m_fileName = FileName(dataFolder);
    const PrivateFolder folder = PrivateFolder::OpenPath(dataFolder, true);
    if (!folder.isValid())
        return Result<State>::Failed(folder.error());
    const int fd = folder.OpenFile(QStringLiteral("quorvel.lock"), O_RDWR | O_CREAT);
    if (fd < 0)
        return Result<State>::Failed(folder.error());
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return State::Taken;
        return Result<State>::Failed(
            QStringLiteral("Locking %1: %2")
                .arg(QDir::toNativeSeparators(m_fileName), ErrnoText(error)));
    }
    m_fd = fd;
    return State::Held;
}

void InstanceLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
