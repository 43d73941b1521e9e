#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Makes this process's mounts its own (a private mount namespace, nothing propagated back), so
// that what a test mounts is seen by no other process and goes when it ends. Call it before any
// thread starts. Empty when done; otherwise why it cannot be done here.
inline QString EnterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("a private mount namespace cannot be made (unshare: %1); run as "
                              "root where namespaces are allowed")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("the mounts cannot be made private (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// A mount held for the life of the object: a bind mount of a folder (or file) or a tmpfs.
class TestMount
{
public:
    static TestMount Bind(const QString &from, const QString &onto)
    {
        TestMount m(onto);
        m.m_mounted = ::mount(QFile::encodeName(from).constData(),
                              QFile::encodeName(onto).constData(), nullptr, MS_BIND, nullptr) == 0;
        m.m_error = errno;
        return m;
    }
    static TestMount Tmpfs(const QString &onto, const char *options = "size=512k,mode=0700")
    {
        TestMount m(onto);
        m.m_mounted =
            ::mount("tmpfs", QFile::encodeName(onto).constData(), "tmpfs", 0, options) == 0;
        m.m_error = errno;
        return m;
    }
    TestMount(TestMount &&other) noexcept
        : m_where(other.m_where), m_mounted(other.m_mounted), m_error(other.m_error)
    {
        other.m_mounted = false;
    }
    TestMount(const TestMount &) = delete;
    TestMount &operator=(const TestMount &) = delete;
    ~TestMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_where).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString why() const { return QString::fromLocal8Bit(std::strerror(m_error)); }

private:
    explicit TestMount(QString where) : m_where(std::move(where)) {}
    QString m_where;
    bool m_mounted = false;
    int m_error = 0;
};

// A small tmpfs that can be filled to the last byte: a full disk on demand.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &where) : m_where(where), m_mount(made(where)) {}
    bool mounted() const { return m_mount.mounted(); }
    // Why it is not mounted, as a test that needs it says when it skips.
    QString why() const
    {
        return QStringLiteral("a small tmpfs cannot be mounted here (%1); run the test as root "
                              "where mounting is allowed")
            .arg(m_mount.why());
    }
    // Fills what is left with one file; true when the disk is full afterwards.
    bool fill()
    {
        const int fd = ::open(QFile::encodeName(filler()).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, "x", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void makeRoom() { QFile::remove(filler()); }

private:
    static TestMount made(const QString &where)
    {
        QDir().mkpath(where);
        return TestMount::Tmpfs(where);
    }
    QString filler() const { return m_where + QStringLiteral("/filler"); }
    QString m_where;
    TestMount m_mount;
};
