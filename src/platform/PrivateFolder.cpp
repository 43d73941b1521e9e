/*
 * Reaches files and folders through the descriptor of an open folder, with openat, renameat and
 * their like, rather than by full paths. OpenPath starts the chain and Sub goes one level down;
 * each result owns its descriptor, and -1 marks one that cannot be used. Failures go through
 * fail(), which leaves a sentence in m_error. Success does not clear that text, so error() has
 * meaning only after a call that failed. Operations on an unusable folder give up at once and keep
 * the first reason.
 */
#include "platform/PrivateFolder.h"

#include "platform/ErrnoText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t PrivateFolderMode = S_IRWXU;
constexpr mode_t PrivateFileMode = S_IRUSR | S_IWUSR;

} // namespace

PrivateFolder::~PrivateFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

PrivateFolder::PrivateFolder(PrivateFolder &&other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path)), m_error(std::move(other.m_error))
{
    // Only one object may own the descriptor; otherwise both destructors would close it.
    other.m_fd = -1;
}

PrivateFolder &PrivateFolder::operator=(PrivateFolder &&other) noexcept
{
    // Without this test, assigning to itself would close the descriptor it goes on to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
        other.m_fd = -1;
    }
    return *this;
}

// An empty name means the folder itself. EINVAL also comes from this class, for a refused name or
// something that is not a plain file, and so shares the advice given for links.
void PrivateFolder::fail(const QString &what, const QString &name, int error) const
{
    const QString full = name.isEmpty() ? m_path : m_path + QLatin1Char('/') + name;
    QString advice;
    switch (error) {
    case ELOOP:
    case ENOTDIR:
    case EISDIR:
    case EINVAL:
        advice = QStringLiteral("Quorvel only uses plain files and folders here, never a "
                                "symbolic link or anything else; move it away.");
        break;
    case ENOSPC:
    case EDQUOT:
        advice = QStringLiteral("The disk is full; free some space.");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        advice = QStringLiteral("Check that you own it and that it is writable.");
        break;
    case ENAMETOOLONG:
        advice = QStringLiteral("The name is too long for the file system.");
        break;
    case ENOENT:
        advice = QStringLiteral("It does not exist.");
        break;
    default:
        advice = QStringLiteral("Check the disk and its file system.");
        break;
    }
    m_error = QStringLiteral("%1 %2 failed: %3. %4")
                  .arg(what, QDir::toNativeSeparators(full), ErrnoText(error), advice);
}

PrivateFolder PrivateFolder::OpenPath(const QString &path, bool create)
{
    PrivateFolder folder(-1, path);
    if (create && !QDir().mkpath(path)) {
        // mkpath tells only success or failure; when errno is 0 too, EACCES stands in so that the
        // message still has a reason.
        folder.fail(QStringLiteral("Creating the folder"), QString(), errno ? errno : EACCES);
        return folder;
    }
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        folder.fail(QStringLiteral("Opening the folder"), QString(), errno);
        return folder;
    }
    // With create set, a folder that was already there is made private too; without it, its mode
    // is left alone.
    if (create && ::fchmod(fd, PrivateFolderMode) != 0) {
        const int error = errno;
        ::close(fd);
        folder.fail(QStringLiteral("Making the folder private (mode 0700)"), QString(), error);
        return folder;
    }
    folder.m_fd = fd;
    return folder;
}

PrivateFolder PrivateFolder::Sub(const QString &name, bool create) const
{
    PrivateFolder sub(-1, m_path + QLatin1Char('/') + name);
    if (m_fd < 0) {
        sub.m_error = m_error;
        return sub;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // The name must be a single step down: O_NOFOLLOW guards only the last part of "a/b", and ".."
    // would leave this folder.
    if (name.isEmpty() || encoded.contains('/') || name == QLatin1String(".") ||
        name == QLatin1String("..")) {
        fail(QStringLiteral("Opening the folder"), name, EINVAL);
        sub.m_error = m_error;
        return sub;
    }
    bool made = false;
    if (create) {
        if (::mkdirat(m_fd, encoded.constData(), PrivateFolderMode) == 0)
            made = true;
        else if (errno != EEXIST) {
            fail(QStringLiteral("Creating the folder"), name, errno);
            sub.m_error = m_error;
            return sub;
        }
    }
    const int fd =
        ::openat(m_fd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A link to a folder fails with ENOTDIR under O_NOFOLLOW | O_DIRECTORY on some kernels
        // and ELOOP on others; both mean it is not a plain folder.
        fail(QStringLiteral("Opening the folder"), name, errno);
        sub.m_error = m_error;
        return sub;
    }
    if ((create || made) && ::fchmod(fd, PrivateFolderMode) != 0) {
        const int error = errno;
        ::close(fd);
        fail(QStringLiteral("Making the folder private (mode 0700)"), name, error);
        sub.m_error = m_error;
        return sub;
    }
    sub.m_fd = fd;
    return sub;
}

int PrivateFolder::OpenFile(const QString &name, int flags) const
{
    if (m_fd < 0)
        return -1;
    const QByteArray encoded = QFile::encodeName(name);
    // Without O_NONBLOCK, opening a FIFO could wait for its other end; without O_NOCTTY, opening a
    // terminal could make it the controlling one.
    const int fd =
        ::openat(m_fd, encoded.constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                 PrivateFileMode);
    if (fd < 0) {
        fail(QStringLiteral("Opening the file"), name, errno);
        return -1;
    }
    struct stat st;
    // Asked of the descriptor, so the answer is about what was opened even if the name has since
    // been given to something else.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(QStringLiteral("Opening the file"), name, EINVAL);
        return -1;
    }
    // The descriptor no longer needs to avoid blocking: it is a plain file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With O_CREAT, an existing file is tightened as well: 0644 becomes 0600, while one already at
    // 0600 needs no call.
    if ((flags & O_CREAT) && (st.st_mode & 07777) != PrivateFileMode &&
        ::fchmod(fd, PrivateFileMode) != 0) {
        const int error = errno;
        ::close(fd);
        fail(QStringLiteral("Making the file private (mode 0600)"), name, error);
        return -1;
    }
    return fd;
}

bool PrivateFolder::Rename(const QString &from, const QString &to) const
{
    if (m_fd < 0)
        return false;
    if (::renameat(m_fd, QFile::encodeName(from).constData(), m_fd,
                   QFile::encodeName(to).constData()) != 0) {
        fail(QStringLiteral("Renaming to"), to, errno);
        return false;
    }
    return true;
}

bool PrivateFolder::Remove(const QString &name) const
{
    if (m_fd < 0)
        return false;
    // Flags of 0 leave folders alone: unlinkat then removes only other kinds of entry.
    if (::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT) {
        fail(QStringLiteral("Removing the file"), name, errno);
        return false;
    }
    return true;
}

// Any failure reads as absent, an unusable folder included, and error() is left unchanged; a
// dangling link counts as present.
bool PrivateFolder::Exists(const QString &name) const
{
    struct stat st;
    return m_fd >= 0 &&
           ::fstatat(m_fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}
