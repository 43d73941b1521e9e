#include "platform/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t PrivateFileMode = S_IRUSR | S_IWUSR;

} // namespace

bool PathExists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

int CreatePrivateFile(const QByteArray &path, bool *created)
{
    *created = false;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          PrivateFileMode);
    if (fd < 0)
        return errno;
    *created = true;
    // The umask may have taken bits away; set the mode exactly.
    const int error = ::fchmod(fd, PrivateFileMode) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

int MakeFilePrivate(const QByteArray &path, bool mayBeAbsent)
{
    const int fd =
        ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return mayBeAbsent && errno == ENOENT ? 0 : errno;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if ((st.st_mode & 07777) != PrivateFileMode && ::fchmod(fd, PrivateFileMode) != 0)
        error = errno;
    ::close(fd);
    return error;
}

// Not QFile::rename (Qt 6.4), though it too refuses an existing target and tries
// renameat2(RENAME_NOREPLACE) first: when the kernel's rename fails for any reason (ENOSYS, or
// EEXIST from a file that took the name after Qt's own check), QFile falls back to copying the
// file block by block into the target opened with Truncate, then removing the original. That
// overwrites the file that took the name, leaves a half-copied file if the program dies during
// the copy, and keeps the copy at the umask's mode (readable by others) until it is complete. It
// also reports a text, not the errno, so EEXIST (try the next name) cannot be told from a failure.
int RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // Some file systems do not support RENAME_NOREPLACE; only one instance of Quorvel runs,
    // so a check before the rename is good enough there.
    if (PathExists(to))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}
