#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Follows whether the desktop offers a notification area. Panels often start after the programs
// of the session's autostart, and they can restart or go away: the answer is asked again every
// few seconds, and at once when a StatusNotifierItem watcher comes or goes on the session bus.
class TrayWatcher : public QObject
{
    Q_OBJECT
public:
    using Probe = std::function<bool()>;

    // probe: asks the desktop now; empty means QSystemTrayIcon::isSystemTrayAvailable.
    explicit TrayWatcher(Probe probe = {}, QObject *parent = nullptr);

    bool available() const { return m_available; }
    // Asks again; emits availabilityChanged when the answer differs from the last one.
    void check();
    void setPollInterval(int milliseconds) { m_poll.setInterval(milliseconds); }
    int pollInterval() const { return m_poll.interval(); }

    // True where Qt decides once per run whether it can show an icon (Wayland: only through a
    // StatusNotifierItem host): there the icon must not be made before a host is there.
    static bool TrayDecidedOnce();
    // Whether a panel that shows StatusNotifierItems is registered, asked on the session bus.
    static bool StatusNotifierHostRegistered();

    static constexpr int DefaultPollInterval = 2000;
    static constexpr const char *StatusNotifierWatcher = "org.kde.StatusNotifierWatcher";

Q_SIGNALS:
    void availabilityChanged(bool available);

private:
    void watchSessionBus();

    Probe m_probe;
    QTimer m_poll;
    bool m_available = false;
};
