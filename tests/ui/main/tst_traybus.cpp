#include "ui/main/TrayWatcher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// The tray watcher on a real (private) session bus: a StatusNotifierItem watcher that comes and
// goes is heard at once, without waiting for the next poll.
class tst_TrayBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void watcherComingAndGoingIsHeard();

private:
    QProcess m_bus;
};

void tst_TrayBus::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (package dbus-daemon)");
    m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address")});
    QVERIFY(m_bus.waitForStarted());
    QTRY_VERIFY(m_bus.canReadLine());
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Before anything in this process has used the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

void tst_TrayBus::cleanupTestCase()
{
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished();
    }
}

void tst_TrayBus::watcherComingAndGoingIsHeard()
{
    int asked = 0;
    TrayWatcher watcher([&asked] {
        ++asked;
        return TrayWatcher::StatusNotifierHostRegistered();
    });
    watcher.setPollInterval(600000); // only the bus can make it look again
    QVERIFY(!watcher.available());
    QList<bool> heard;
    connect(&watcher, &TrayWatcher::availabilityChanged, this,
            [&heard](bool available) { heard << available; });

    QProcess panel;
    panel.start(QStringLiteral(QUORVEL_SNI_WATCHER), {});
    QVERIFY(panel.waitForStarted());
    QTRY_VERIFY(panel.canReadLine());
    QCOMPARE(panel.readLine().trimmed(), QByteArray("ready"));
    QTRY_COMPARE_WITH_TIMEOUT(heard, QList<bool>{true}, 3000);
    QVERIFY(watcher.available());
    QVERIFY(asked >= 2);

    panel.terminate();
    QVERIFY(panel.waitForFinished());
    QTRY_COMPARE_WITH_TIMEOUT(heard, (QList<bool>{true, false}), 3000);
    QVERIFY(!TrayWatcher::StatusNotifierHostRegistered());
}

QTEST_MAIN(tst_TrayBus)
#include "tst_traybus.moc"
