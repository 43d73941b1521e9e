#include "TrayWatcher.h"

#include <QSystemTrayIcon>

#ifdef QUORVEL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#endif

TrayWatcher::TrayWatcher(Probe probe, QObject *parent) : QObject(parent), m_probe(std::move(probe))
{
    if (!m_probe)
        m_probe = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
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
