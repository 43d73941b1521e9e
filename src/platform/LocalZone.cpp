#include "platform/LocalZone.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

QByteArray tzNaming(const QByteArray &zoneFile)
{
    // A leading colon: a file, never read as a rule such as "UTC0".
    return ':' + zoneFile;
}

// The folder and the name of a path ("/etc", "localtime").
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

// A file replaced, moved in or out, written, removed, its link or its rights changed.
constexpr uint32_t FolderEvents =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB;
constexpr uint32_t TargetEvents = IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

bool LocalZone::Pin(const QByteArray &zoneFile)
{
    // Set, even empty (which the C library reads as UTC), is the person's choice.
    if (std::getenv("TZ"))
        return false;
    ::setenv("TZ", tzNaming(zoneFile).constData(), 1);
    ::tzset();
    return true;
}

LocalZone::LocalZone(QByteArray zoneFile, QList<QByteArray> others, QObject *parent)
    : QObject(parent), m_zoneFile(std::move(zoneFile)), m_tz(tzNaming(m_zoneFile))
{
    const char *tz = std::getenv("TZ");
    if (!tz || m_tz != tz)
        return;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    others.prepend(m_zoneFile);
    for (const QByteArray &path : std::as_const(others)) {
        const auto [folder, name] = splitPath(path);
        const int watch = ::inotify_add_watch(m_fd, folder.constData(), FolderEvents);
        if (watch >= 0)
            m_folders[watch].append(name);
    }
    watchZoneTarget();
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalZone::readEvents);
}

LocalZone::~LocalZone()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void LocalZone::watchZoneTarget()
{
    if (m_targetWatch >= 0 && !m_folders.contains(m_targetWatch))
        ::inotify_rm_watch(m_fd, m_targetWatch);
    m_targetWatch = -1;
    // The file itself, through its link: a zone's data updated in place (a tzdata upgrade)
    // changes the zone without touching the link.
    const QString target = QFileInfo(QString::fromLocal8Bit(m_zoneFile)).canonicalFilePath();
    if (!target.isEmpty())
        m_targetWatch =
            ::inotify_add_watch(m_fd, QFile::encodeName(target).constData(), TargetEvents);
}

void LocalZone::readEvents()
{
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            if (event->wd == m_targetWatch && event->len == 0) {
                changed = true;
                continue;
            }
            const auto names = m_folders.constFind(event->wd);
            if (names != m_folders.constEnd() && event->len > 0 &&
                names->contains(QByteArray(event->name)))
                changed = true;
        }
    }
    if (changed)
        rereadZone();
}

void LocalZone::rereadZone()
{
    // The C library reads the zone again only when TZ changes: another value first, then ours.
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    ::setenv("TZ", m_tz.constData(), 1);
    ::tzset();
    watchZoneTarget();
    Q_EMIT zoneReread();
}
