#include "ui/main/TrayWatcher.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

#ifdef QUORVEL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#endif

bool TrayWatcher::StatusNotifierHostRegistered()
{
#ifdef QUORVEL_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(TrayWatcher::StatusNotifierWatcher), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QLatin1String(TrayWatcher::StatusNotifierWatcher)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
#else
    return false;
#endif
}

namespace {

bool desktopHasTray()
{
    if (!TrayWatcher::TrayDecidedOnce())
        return QSystemTrayIcon::isSystemTrayAvailable();
#ifdef QUORVEL_HAVE_DBUS
    // Qt decides once per run whether a StatusNotifierItem host is there (and never looks
    // again): it is asked only once the bus says one is.
    if (!TrayWatcher::StatusNotifierHostRegistered())
        return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
#else
    return QSystemTrayIcon::isSystemTrayAvailable();
#endif
}

} // namespace

bool TrayWatcher::TrayDecidedOnce()
{
    // On X11 the icon can also be an XEmbed one, which Qt follows as trays come and go.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TrayWatcher::TrayWatcher(Probe probe, QObject *parent) : QObject(parent), m_probe(std::move(probe))
{
    if (!m_probe)
        m_probe = desktopHasTray;
    m_available = m_probe();
    m_poll.setInterval(DefaultPollInterval);
    connect(&m_poll, &QTimer::timeout, this, &TrayWatcher::check);
    m_poll.start();
    watchSessionBus();
}

void TrayWatcher::check()
{
    const bool now = m_probe();
    if (now == m_available)
        return;
    m_available = now;
    Q_EMIT availabilityChanged(now);
}

void TrayWatcher::watchSessionBus()
{
#ifdef QUORVEL_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto *watcher = new QDBusServiceWatcher(QLatin1String(StatusNotifierWatcher), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    // The watcher's host (the panel) registers just after the watcher itself: ask now and once
    // more a moment later, rather than waiting for the next poll.
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        check();
        QTimer::singleShot(500, this, &TrayWatcher::check);
    });
#endif
}
