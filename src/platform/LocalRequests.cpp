/*
 * Carries one-line requests over an AF_UNIX stream socket, for both the serving and the asking
 * side. On the server, a readable listening socket leads to accept(), which gives each admitted
 * connection its own notifier; that calls read(), which gathers bytes until a newline, calls the
 * answer function, writes the reply and ends in drop(). Peers are kept in a map by descriptor. The
 * server works from Qt's event loop, so nothing is accepted or answered unless it runs. The asking
 * side holds up its caller but runs events while it waits.
 */
#include "platform/LocalRequests.h"

#include "platform/ErrnoText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket's address for path; false when the path does not fit one.
bool addressOf(const QByteArray &path, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, which the memset above supplies: sun_path
    // holds 108 bytes on Linux, so 107 fit and 108 are refused.
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Zero stands for no socket here: nothing at path, or something of another kind. lstat looks at
// the name itself, so a link to a socket also gives zero.
unsigned long inodeOf(const QByteArray &path)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return 0;
    return static_cast<unsigned long>(st.st_ino);
}

// For the program's diagnostics on standard error, as the system's own words are.
QString failedText(const char *step, const QString &path, int error)
{
    return QStringLiteral("cannot %1 the socket %2: %3")
        .arg(QString::fromLatin1(step), path, ErrnoText(error));
}

} // namespace

struct LocalRequestServer::Peer
{
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
};

LocalRequestServer::LocalRequestServer(Answer answer, QObject *parent)
    : QObject(parent), m_answer(std::move(answer))
{
}

LocalRequestServer::~LocalRequestServer()
{
    for (auto &[fd, peer] : m_peers)
        ::close(fd);
    m_peers.clear();
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
        // A later run may have replaced the file with its own: that one stays.
        if (m_inode != 0 && inodeOf(m_path) == m_inode)
            ::unlink(m_path.constData());
    }
}

Outcome LocalRequestServer::listen(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    if (!addressOf(encoded, address))
        return Outcome::Failed(failedText("listen on", path, ENAMETOOLONG));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Outcome::Failed(failedText("make", path, errno));
    // The file bind() makes takes the socket's own mode: the owner's alone, whatever the umask.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    int result = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    // Only a socket file is cleared away; for a regular file, a folder or a link inodeOf gives
    // zero and the failed bind stands.
    if (result != 0 && errno == EADDRINUSE && inodeOf(encoded) != 0) {
        // A socket file left by a run that ended without removing it.
        ::unlink(encoded.constData());
        result = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    if (result != 0 || ::listen(fd, 8) != 0) {
        // Kept before close(), which may set errno itself.
        const int error = errno;
        ::close(fd);
        return Outcome::Failed(failedText("listen on", path, error));
    }
    ::chmod(encoded.constData(), S_IRUSR | S_IWUSR);
    m_fd = fd;
    m_path = encoded;
    m_inode = inodeOf(encoded);
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LocalRequestServer::accept);
    return Outcome::Ok();
}

void LocalRequestServer::accept()
{
    // One activation can stand for several waiting askers, so the queue is emptied; the listening
    // socket does not block, and accept4 fails once nobody is left.
    for (;;) {
        const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0)
            return;
        // Only the person's own processes are heard.
        ucred credentials{};
        socklen_t length = sizeof credentials;
        if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
            credentials.uid != ::getuid()) {
            ::close(peer);
            continue;
        }
        auto entry = std::make_unique<Peer>();
        entry->notifier = std::make_unique<QSocketNotifier>(peer, QSocketNotifier::Read);
        // The lambda holds the descriptor, not a pointer to the Peer: read() looks it up and
        // returns when the entry is gone.
        connect(entry->notifier.get(), &QSocketNotifier::activated, this,
                [this, peer] { read(peer); });
        m_peers[peer] = std::move(entry);
    }
}

void LocalRequestServer::read(int fd)
{
    const auto found = m_peers.find(fd);
    if (found == m_peers.end())
        return;
    Peer &peer = *found->second;
    char buffer[MaxRequest];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        drop(fd);
        return;
    }
    peer.received.append(buffer, got);
    const qsizetype end = peer.received.indexOf('\n');
    if (end < 0) {
        // With no newline yet, 63 bytes wait for more and 64 end the connection, which bounds what
        // one peer can make the server hold.
        if (peer.received.size() >= MaxRequest)
            drop(fd);
        return;
    }
    // Bytes after the first newline are ignored: "a\nb\n" is answered as "a" alone.
    const QByteArray answer = m_answer(peer.received.left(end)) + '\n';
    // A line this short goes into the socket's buffer at once.
    ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    drop(fd);
}

void LocalRequestServer::drop(int fd)
{
    const auto found = m_peers.find(fd);
    if (found == m_peers.end())
        return;
    // The notifier outlives this call while its descriptor does not, so it must stop watching
    // first; the number may soon belong to another connection.
    found->second->notifier->setEnabled(false);
    // Called from the notifier's own signal: it goes once that has returned.
    found->second->notifier.release()->deleteLater();
    m_peers.erase(found);
    ::close(fd);
}

Result<QByteArray> AskLocalServer(const QString &path, const QByteArray &request,
                                  std::chrono::milliseconds wait)
{
    const QString noAnswer = QStringLiteral("nothing answered on the socket %1").arg(path);
    sockaddr_un address{};
    if (!addressOf(QFile::encodeName(path), address))
        return Result<QByteArray>::Failed(failedText("reach", path, ENAMETOOLONG));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Result<QByteArray>::Failed(failedText("make", path, errno));
    // Declared ahead of the notifier below and so run after its destructor: the descriptor is
    // closed only once nothing watches it.
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });

    QElapsedTimer elapsed;
    elapsed.start();
    // A server whose queue is full refuses for now (EAGAIN): tried again while it catches up.
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EAGAIN && errno != EINTR)
            return Result<QByteArray>::Failed(failedText("reach", path, errno));
        if (elapsed.elapsed() >= wait.count())
            return Result<QByteArray>::Failed(noAnswer);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QByteArray line = request + '\n';
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return Result<QByteArray>::Failed(failedText("write to", path, errno));

    QByteArray received;
    QEventLoop loop;
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        char buffer[256];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got > 0)
            received.append(buffer, got);
        // Ends the wait on a whole line, on a close or error, or past 4096 bytes, so a server that
        // never sends a newline cannot fill memory.
        if (got <= 0 || received.contains('\n') || received.size() > 4096)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Connecting has used up part of the wait: of 1000 ms with 300 gone, 700 remain. The max keeps
    // an overrun from giving a negative interval.
    limit.start(std::chrono::milliseconds(std::max<qint64>(0, wait.count() - elapsed.elapsed())));
    loop.exec();
    const qsizetype end = received.indexOf('\n');
    // Only the newline counts, not why the loop stopped: a timeout, a close or a cut-off line all
    // read as no answer.
    if (end < 0)
        return Result<QByteArray>::Failed(noAnswer);
    return received.left(end);
}
