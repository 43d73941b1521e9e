// The notice before a limit reaching a real notification service through the tray icon: run by
// notice_bus.py, which gives this test a private session bus with a fake notification daemon
// (python3-dbusmock) and a private X display.
#include "UiFixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QtTest>

namespace {

const QString Isp = QStringLiteral("MyISP");

struct Notification
{
    QString summary;
    QString body;
};

// What the fake daemon has been asked to show so far.
QList<Notification> notifications()
{
    QDBusInterface mock(QStringLiteral("org.freedesktop.Notifications"),
                        QStringLiteral("/org/freedesktop/Notifications"),
                        QStringLiteral("org.freedesktop.DBus.Mock"), QDBusConnection::sessionBus());
    const QDBusMessage reply = mock.call(QStringLiteral("GetMethodCalls"), QStringLiteral("Notify"));
    QList<Notification> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    const QDBusArgument calls = reply.arguments().at(0).value<QDBusArgument>();
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 timestamp = 0;
        QVariantList args;
        calls.beginStructure();
        calls >> timestamp >> args;
        calls.endStructure();
        // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, timeout)
        if (args.size() >= 5)
            out.append({qdbus_cast<QString>(args.at(3)), qdbus_cast<QString>(args.at(4))});
    }
    calls.endArray();
    return out;
}

} // namespace

class tst_LimitNoticeBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noticeReachesTheNotificationService();
};

void tst_LimitNoticeBus::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("QUORVEL_NOTICE_BUS"))
        QSKIP("needs the private session bus of notice_bus.py (run it through ctest)");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             qPrintable(QDBusConnection::sessionBus().lastError().message()));
}

void tst_LimitNoticeBus::noticeReachesTheNotificationService()
{
    UiFixture f;
    f.window.AddTrayIcon(Engine::ProductCaption);
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(QSystemTrayIcon::supportsMessages());
    f.addIsp(Isp);
    f.settings.SetMaxDayTime(SupervisorName, Isp, 400);
    f.probe.up(Isp);
    f.ticks(99);
    QTest::qWait(200);
    QCOMPARE(notifications().size(), 0);

    f.ticks(1); // five minutes left
    QTRY_COMPARE_WITH_TIMEOUT(notifications().size(), 1, 5000);
    const Notification first = notifications().at(0);
    QCOMPARE(first.summary, QStringLiteral("Quorvel: limit near"));
    QCOMPARE(first.body, QStringLiteral("5 minutes left before today's limit. The connection "
                                        "will be hung up when it is reached."));

    // Not again today: neither in this connection nor in the next one.
    f.ticks(60);
    f.probe.down();
    f.ticks(1);
    f.probe.up(Isp);
    f.ticks(30);
    QTest::qWait(300);
    QCOMPARE(notifications().size(), 1);

    // The next day has a limit of its own.
    f.probe.down();
    f.ticks(1);
    f.clock.advance(86400);
    f.ticks(1);
    f.probe.up(Isp);
    f.ticks(100);
    QTRY_COMPARE_WITH_TIMEOUT(notifications().size(), 2, 5000);
}

QTEST_MAIN(tst_LimitNoticeBus)
#include "tst_limitnotice_bus.moc"
