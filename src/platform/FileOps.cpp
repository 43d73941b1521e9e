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

// Not QFile::rename, though Qt 6.4's also refuses an existing target and tries
// renameat2(RENAME_NOREPLACE) first: when the kernel's rename fails for any other reason than
// EINVAL (ENOSYS under a filter, EXDEV, EPERM, or EEXIST from a file that took the name after
// Qt's own check), QFile copies instead. Seen with Qt 6.4.2: open(target, O_WRONLY | O_CREAT |
// O_TRUNC, 0666), the bytes, unlink(source), then chmod(target, 0644), so a 0600 file comes out
// readable by others, a file that took the name is overwritten, and a program that dies during
// the copy leaves a half-copied one. It also gives a text, not the errno, so EEXIST (try the next
// name) cannot be told from a real failure.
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
