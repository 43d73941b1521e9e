#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QSocketNotifier;

// The local time zone, read once and read again when the system's zone changes.
//
// With TZ unset, the C library checks the zone file at every local-time conversion (a stat of
// /etc/localtime each time the clock is read). Pin names that file in TZ, so the library reads
// it once; a LocalZone then watches it, the file it links to, and /etc/timezone (which the
// tools that set the zone change with it), and has the library read the zone again when any
// of them changes. A TZ the person set is theirs: Pin leaves it alone and nothing is watched.
class LocalZone : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *SystemZoneFile = "/etc/localtime";
    static constexpr const char *SystemZoneName = "/etc/timezone";

    // Call before any thread starts: the environment is not safe to change while another
    // thread may read it. Names zoneFile in TZ when TZ is not set; true when it did.
    static bool Pin(const QByteArray &zoneFile = SystemZoneFile);

    // Watches when TZ names zoneFile as Pin sets it; does nothing otherwise.
    explicit LocalZone(QByteArray zoneFile = SystemZoneFile,
                       QList<QByteArray> others = {SystemZoneName}, QObject *parent = nullptr);
    ~LocalZone() override;
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    bool watching() const { return m_fd >= 0; }

Q_SIGNALS:
    // The zone was read again after a change of one of the watched files.
    void zoneReread();

private:
    void readEvents();
    void rereadZone();
    void watchZoneTarget();

    QByteArray m_zoneFile;
    QByteArray m_tz;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    // Each watched folder and the names in it that are the zone's.
    QHash<int, QList<QByteArray>> m_folders;
    // The file the zone file links to (the zone file itself when it is no link).
    int m_targetWatch = -1;
};
