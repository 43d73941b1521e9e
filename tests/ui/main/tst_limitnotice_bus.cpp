// The notice before a limit reaching a real notification service through the tray icon: run by
// notice_bus.py, which gives this test a private session bus with a fake notification daemon
// (python3-dbusmock) and a private X display.
#include "ModalAnswerer.h"
#include "NotifyCalls.h"
#include "UiFixture.h"

#include <QDBusConnection>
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
    QList<Notification> out;
    for (const QVariantList &args : NotifyCalls::all()) {
        if (args.size() >= 5)
            out.append({args.at(3).toString(), args.at(4).toString()});
    }
    return out;
}

} // namespace

using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);

class tst_LimitNoticeBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oncePerLimitAndPeriod_data();
    void oncePerLimitAndPeriod();
};

void tst_LimitNoticeBus::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("QUORVEL_NOTICE_BUS"))
        QSKIP("needs the private session bus of notice_bus.py (run it through ctest)");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             qPrintable(QDBusConnection::sessionBus().lastError().message()));
}

void tst_LimitNoticeBus::oncePerLimitAndPeriod_data()
{
    QTest::addColumn<int>("kind"); // the row of the limit: 0 session, 1 day, 2 month
    QTest::addColumn<QString>("body");
    // Notices so far after: a second connection the same day, a connection the next day, one
    // in the next billing period.
    QTest::addColumn<QList<int>>("later");
    QTest::newRow("session")
        << 0
        << "5 minutes left before the session limit. The connection will be hung up when "
           "it is reached."
        << QList<int>{1, 2, 3};
    QTest::newRow("day") << 1
                         << "5 minutes left before today's limit. The connection will be hung up "
                            "when it is reached."
                         << QList<int>{1, 2, 3};
    QTest::newRow("month") << 2
                           << "5 minutes left before this billing period's limit. The connection "
                              "will be hung up when it is reached."
                           << QList<int>{1, 1, 2};
}

void tst_LimitNoticeBus::oncePerLimitAndPeriod()
{
    QFETCH(int, kind);
    QFETCH(QString, body);
    QFETCH(QList<int>, later);
    static const PairSetter setters[] = {&Settings::SetMaxSessionTime, &Settings::SetMaxDayTime,
                                         &Settings::SetMaxBillingPeriodTime};

    NotifyCalls::clear();
    UiFixture f;
    f.window.AddTrayIcon(Engine::ProductCaption);
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(QSystemTrayIcon::supportsMessages());
    f.addIsp(Isp);
    (f.settings.*setters[kind])(SupervisorName, Isp, 400);
    const auto connection = [&](int seconds) {
        f.probe.up(Isp);
        f.ticks(seconds);
        f.probe.down();
        f.ticks(1);
    };

    f.probe.up(Isp);
    f.ticks(99);
    QTest::qWait(200);
    QCOMPARE(notifications().size(), 0);
    f.ticks(1); // five minutes left
    QTRY_COMPARE_WITH_TIMEOUT(notifications().size(), 1, 5000);
    QCOMPARE(notifications().at(0).summary, QStringLiteral("Quorvel: limit near"));
    QCOMPARE(notifications().at(0).body, body);
    f.ticks(60);
    f.probe.down();
    f.ticks(1);

    connection(30);
    QTest::qWait(300);
    QCOMPARE(notifications().size(), later.at(0));

    f.clock.advance(86400);
    f.ticks(1);
    connection(100);
    QTRY_COMPARE_WITH_TIMEOUT(notifications().size(), later.at(1), 5000);

    // The first of the next month begins the next billing period (billing day 1), told by a
    // message that the answerer closes.
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    f.clock.setNow(QDateTime(QDate(2026, 4, 1), QTime(10, 0, 0)));
    f.ticks(1);
    QCOMPARE(answerer.seen.size(), 1);
    connection(100);
    QTRY_COMPARE_WITH_TIMEOUT(notifications().size(), later.at(2), 5000);
    QTest::qWait(300);
    QCOMPARE(notifications().size(), later.at(2));
}

QTEST_MAIN(tst_LimitNoticeBus)
#include "tst_limitnotice_bus.moc"
