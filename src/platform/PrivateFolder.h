#pragma once

#include <QByteArray>
#include <QString>

// A folder held open by its descriptor, so that what lies inside it is reached without ever
// going through a path again: nothing inside is followed through a symbolic link, and modes
// are set on what was opened (fchmod), never through a name. Only the folder opened by path
// may itself be a link (the data folder, which a user may have linked on purpose).
class PrivateFolder
{
public:
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(PrivateFolder &&other) noexcept;
    PrivateFolder &operator=(PrivateFolder &&other) noexcept;
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    // The folder at path, created (with its parents) when create is set and it is absent, and
    // then made private (0700). A link is followed only here.
    static PrivateFolder OpenPath(const QString &path, bool create);
    // The folder name inside this one: never a link, refused when it is anything but a folder.
    // Created private (0700) when create is set and it is absent.
    PrivateFolder Sub(const QString &name, bool create) const;

    bool isValid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    QString path() const { return m_path; }
    // Why the last operation failed, with what to do.
    QString error() const { return m_error; }

    // Opens the plain file name inside this folder with the open(2) flags (O_NOFOLLOW,
    // O_CLOEXEC and O_NONBLOCK are added); a file it creates is private (0600). Refuses a link
    // or anything but a plain file. -1 on failure, error() says why.
    int OpenFile(const QString &name, int flags) const;
    // Renames inside this folder, replacing the target (never followed: rename acts on names).
    bool Rename(const QString &from, const QString &to) const;
    // Removes the file name; true when it is gone afterwards (also when it was not there).
    bool Remove(const QString &name) const;
    // Whether name exists here, without following it.
    bool Exists(const QString &name) const;

private:
    PrivateFolder(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    void fail(const QString &what, const QString &name, int error) const;

    int m_fd = -1;
    QString m_path;
    mutable QString m_error;
};
