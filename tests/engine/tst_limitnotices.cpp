#include "EngineFixture.h"
#include "engine/LimitNotices.h"

#include <QTranslator>
#include <QtTest>

using Warning = EngineWindows::Warning;
Q_DECLARE_METATYPE(EngineWindows::Warning)

namespace {
const QString S = SupervisorName;
const QString Isp = QStringLiteral("MyISP");

using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);

PairSetter limitSetter(Warning which)
{
    switch (which) {
    case Warning::Session:
        return &Settings::SetMaxSessionTime;
    case Warning::Day:
        return &Settings::SetMaxDayTime;
    case Warning::Month:
        return &Settings::SetMaxBillingPeriodTime;
    case Warning::DayVolume:
    case Warning::MonthVolume:
        break; // in bytes: tests/engine/tst_volume.cpp
    }
    return nullptr;
}

// One timed connection of `seconds` ticks, and the tick that sees it gone.
void connection(EngineFixture &f, int seconds)
{
    f.probe.up(Isp);
    f.ticks(seconds);
    f.probe.down();
    f.ticks(1);
}
} // namespace

class tst_LimitNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oncePerLimitAndPeriod_data();
    void oncePerLimitAndPeriod();
    void leadTime_data();
    void leadTime();
    void limitNearAtTheFirstTick();
    void everyLimitNearOnOneTick();
    void changedLimitArmsTheNoticeAgain();
    void eachPairHasItsOwnNotice();
    void leftPhrase_data();
    void leftPhrase();
    void leftPhraseInFrench_data();
    void leftPhraseInFrench();
    void timeLeftBesideTheCaption_data();
    void timeLeftBesideTheCaption();

private:
    // English's plural forms, installed as the program installs them whatever the language.
    QTranslator m_english;
};

void tst_LimitNotices::initTestCase()
{
    QVERIFY(m_english.load(QStringLiteral(":/i18n/quorvel_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&m_english));
}

// A limit of 400 s with the default lead of 5 minutes: the notice comes at 100 s, once in the
// limit's period. Four connections of 150 s: two on one day, one the next day, one in the next
// billing period.
void tst_LimitNotices::oncePerLimitAndPeriod_data()
{
    QTest::addColumn<Warning>("which");
    QTest::addColumn<QList<int>>("afterEach"); // notices so far after each connection
    QTest::newRow("session: every session") << Warning::Session << QList<int>{1, 2, 3, 4};
    QTest::newRow("day: every day") << Warning::Day << QList<int>{1, 1, 2, 3};
    QTest::newRow("month: every billing period") << Warning::Month << QList<int>{1, 1, 1, 2};
}

void tst_LimitNotices::oncePerLimitAndPeriod()
{
    QFETCH(Warning, which);
    QFETCH(QList<int>, afterEach);

    EngineFixture f;
    f.addIsp(Isp);
    (f.settings.*limitSetter(which))(S, Isp, 400);

    f.probe.up(Isp);
    f.ticks(99);
    QVERIFY(f.windows.limitNotices.isEmpty());
    f.ticks(1); // the counter reaches 100: five minutes left
    QCOMPARE(f.windows.limitNotices.size(), 1);
    QCOMPARE(f.windows.limitNotices.at(0).first, which);
    QVERIFY2(f.windows.limitNotices.at(0).second.startsWith(QStringLiteral("5 minutes left")),
             qPrintable(f.windows.limitNotices.at(0).second));
    f.ticks(50);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.windows.limitNotices.size(), afterEach.at(0));

    connection(f, 150);
    QCOMPARE(f.windows.limitNotices.size(), afterEach.at(1));

    f.clock.advance(86400);
    f.ticks(1);
    connection(f, 150);
    QCOMPARE(f.windows.limitNotices.size(), afterEach.at(2));

    // The first of the next month begins the ISP's next billing period (billing day 1).
    f.clock.setNow(QDateTime(QDate(2026, 4, 1), QTime(10, 0, 0)));
    f.ticks(1);
    QCOMPARE(f.windows.newPeriodMessages.size(), 1);
    connection(f, 150);
    QCOMPARE(f.windows.limitNotices.size(), afterEach.at(3));
    for (const auto &notice : f.windows.limitNotices)
        QCOMPARE(notice.first, which);
    // The limit windows themselves are untouched: none of the counters reached 400 here but
    // the month's, whose window came once.
    QCOMPARE(f.windows.warnings,
             which == Warning::Month ? QList<Warning>{Warning::Month} : QList<Warning>{});
}

void tst_LimitNotices::leadTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("noticeAt"); // the day counter of the notice; 0: none
    QTest::newRow("off") << 0 << 0;
    QTest::newRow("negative is off") << -3 << 0;
    QTest::newRow("one minute") << 1 << 540;
    QTest::newRow("five minutes") << 5 << 300;
    QTest::newRow("more than the limit: at once") << 20 << 1;
}

void tst_LimitNotices::leadTime()
{
    QFETCH(int, minutes);
    QFETCH(int, noticeAt);
    EngineFixture f;
    f.addIsp(Isp);
    f.settings.SetLimitNoticeMinutes(minutes);
    f.settings.SetMaxDayTime(S, Isp, 600);
    f.probe.up(Isp);
    int seenAt = 0;
    for (int second = 1; second <= 610 && seenAt == 0; ++second) {
        f.ticks(1);
        if (!f.windows.limitNotices.isEmpty())
            seenAt = second;
    }
    QCOMPARE(seenAt, noticeAt);
    QCOMPARE(f.windows.limitNotices.size(), noticeAt ? 1 : 0);
}

void tst_LimitNotices::limitNearAtTheFirstTick()
{
    EngineFixture f;
    f.addIsp(Isp);
    f.settings.SetMaxBillingPeriodTime(S, Isp, 3720);
    f.settings.SetBillingPeriodTime(S, Isp, 3600);
    f.probe.up(Isp);
    f.ticks(1);
    QCOMPARE(f.windows.limitNotices.size(), 1);
    QCOMPARE(f.windows.limitNotices.at(0).second,
             QStringLiteral("1 minute and 59 seconds left before this billing period's limit. "
                            "The connection will be hung up when it is reached."));
}

// Time and volume limits near on the same tick: each is told, with its own figures, in the
// warnings' order.
void tst_LimitNotices::everyLimitNearOnOneTick()
{
    EngineFixture f;
    f.addIsp(Isp);
    f.settings.SetVolumeNoticePercent(90);
    f.settings.SetMaxSessionTime(S, Isp, 100);
    f.settings.SetMaxDayTime(S, Isp, 200);
    f.settings.SetMaxBillingPeriodTime(S, Isp, 300);
    f.settings.SetMaxDayVolume(S, Isp, 1000);
    f.settings.SetMaxBillingPeriodVolume(S, Isp, 2000);
    f.settings.SetBillingPeriodReceived(S, Isp, 900);
    f.probe.setBytes(600, 350); // the day at 95 %, the period at 92.5 %
    f.probe.up(Isp);
    f.ticks(1);
    const QList<std::pair<Warning, QString>> expected = {
        {Warning::Session, LimitNotices::Text(Warning::Session, 99)},
        {Warning::Day, LimitNotices::Text(Warning::Day, 199)},
        {Warning::Month, LimitNotices::Text(Warning::Month, 299)},
        {Warning::DayVolume, LimitNotices::VolumeText(Warning::DayVolume, 90, 50)},
        {Warning::MonthVolume, LimitNotices::VolumeText(Warning::MonthVolume, 90, 150)},
    };
    QCOMPARE(f.windows.limitNotices.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(f.windows.limitNotices.at(i).first, expected.at(i).first);
        QCOMPARE(f.windows.limitNotices.at(i).second, expected.at(i).second);
    }
    QCOMPARE(f.probe.hangUps(), 0);
}

void tst_LimitNotices::changedLimitArmsTheNoticeAgain()
{
    EngineFixture f;
    f.addIsp(Isp);
    f.settings.SetMaxDayTime(S, Isp, 400);
    f.probe.up(Isp);
    f.ticks(150);
    QCOMPARE(f.windows.limitNotices.size(), 1);
    // The Supervisor gives more time: five minutes before the new limit it is told again.
    QVERIFY(f.engine
                .SaveTimeLimits(
                    S, Isp, TimeLimits{std::nullopt, 600, std::nullopt, std::nullopt, std::nullopt})
                .ok());
    f.ticks(149);
    QCOMPARE(f.windows.limitNotices.size(), 1);
    f.ticks(1);
    QCOMPARE(f.windows.limitNotices.size(), 2);
}

void tst_LimitNotices::eachPairHasItsOwnNotice()
{
    LimitNotices notices;
    QVERIFY(notices.Observe(QStringLiteral("Ann"), Isp, Warning::Day, 100, 400, 300));
    QVERIFY(notices.Observe(QStringLiteral("Bob"), Isp, Warning::Day, 100, 400, 300));
    QVERIFY(notices.Observe(QStringLiteral("Ann"), QStringLiteral("myisp"), Warning::Day, 100, 400,
                            300));
    QVERIFY(notices.Observe(QStringLiteral("Ann"), Isp, Warning::Month, 100, 400, 300));
    QVERIFY(!notices.Observe(QStringLiteral("Ann"), Isp, Warning::Day, 101, 400, 300));
    // At or past the limit the warning window speaks; no notice.
    QVERIFY(!notices.Observe(QStringLiteral("Cy"), Isp, Warning::Day, 400, 400, 300));
    QVERIFY(!notices.Observe(QStringLiteral("Cy"), Isp, Warning::Day, 10, -1, 300));
}

void tst_LimitNotices::leftPhrase_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("minutes") << 300 << "5 minutes";
    QTest::newRow("one minute") << 60 << "1 minute";
    QTest::newRow("two minutes") << 120 << "2 minutes";
    QTest::newRow("minutes and seconds") << 119 << "1 minute and 59 seconds";
    QTest::newRow("a minute and a second") << 61 << "1 minute and 1 second";
    QTest::newRow("seconds") << 45 << "45 seconds";
    QTest::newRow("one second") << 1 << "1 second";
    QTest::newRow("two seconds") << 2 << "2 seconds";
    QTest::newRow("nothing left") << 0 << "0 seconds";
    QTest::newRow("hours and minutes") << 7500 << "2 hours and 5 minutes";
    QTest::newRow("an hour") << 3600 << "1 hour";
    QTest::newRow("an hour and a minute") << 3660 << "1 hour and 1 minute";
    QTest::newRow("two hours") << 7200 << "2 hours";
}

void tst_LimitNotices::leftPhrase()
{
    QFETCH(int, seconds);
    QFETCH(QString, phrase);
    QCOMPARE(LimitNotices::LeftPhrase(seconds), phrase);
}

void tst_LimitNotices::leftPhraseInFrench_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("one second") << 1 << "1 seconde";
    QTest::newRow("two seconds") << 2 << "2 secondes";
    // French counts nothing in the singular (no notice says it: one comes while time is left).
    QTest::newRow("nothing left") << 0 << "0 seconde";
    QTest::newRow("one minute") << 60 << "1 minute";
    QTest::newRow("two minutes") << 120 << "2 minutes";
    QTest::newRow("minutes and seconds") << 119 << "1 minute et 59 secondes";
    QTest::newRow("an hour") << 3600 << "1 heure";
    QTest::newRow("an hour and a minute") << 3660 << "1 heure et 1 minute";
    QTest::newRow("hours and minutes") << 7500 << "2 heures et 5 minutes";
}

void tst_LimitNotices::leftPhraseInFrench()
{
    QFETCH(int, seconds);
    QFETCH(QString, phrase);
    QTranslator french;
    QVERIFY(french.load(QStringLiteral(":/i18n/quorvel_fr.qm")));
    QVERIFY(QCoreApplication::installTranslator(&french));
    const QString shown = LimitNotices::LeftPhrase(seconds);
    QCoreApplication::removeTranslator(&french);
    QCOMPARE(shown, phrase);
}

void tst_LimitNotices::timeLeftBesideTheCaption_data()
{
    QTest::addColumn<int>("tooltip");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<int>("maxSession");
    QTest::addColumn<int>("maxDay");
    QTest::addColumn<int>("maxMonth");
    QTest::addColumn<QString>("caption");
    // Ten timed seconds on top of a stored day of 500 s and a period of 2000 s.
    QTest::newRow("no limit: the caption alone") << 1 << false << -1 << -1 << -1 << "S: 000:00:10";
    QTest::newRow("the day's limit is the nearest")
        << 1 << false << 3600 << 1000 << 10000 << "S: 000:00:10 - 000:08:10 left (day)";
    QTest::newRow("the session's")
        << 2 << false << 70 << 1000 << -1 << "D: 000:08:30 - 000:01:00 left (session)";
    QTest::newRow("the month's") << 3 << false << -1 << -1 << 2100
                                 << "M: 000:33:30 - 000:01:30 left (month)";
    QTest::newRow("window shown") << 1 << true << -1 << 1000 << -1
                                  << "Quorvel 3.0 - 000:08:10 left (day)";
    QTest::newRow("no timer chosen")
        << 4 << false << -1 << 1000 << -1 << "Quorvel 3.0 - 000:08:10 left (day)";
    QTest::newRow("a limit passed reads nothing left")
        << 1 << false << 5 << -1 << -1 << "S: 000:00:10 - 000:00:00 left (session)";
    QTest::newRow("past what the digits can say: nothing added")
        << 1 << false << -1 << -1 << 2147483647 << "S: 000:00:10";
}

void tst_LimitNotices::timeLeftBesideTheCaption()
{
    QFETCH(int, tooltip);
    QFETCH(bool, windowShown);
    QFETCH(int, maxSession);
    QFETCH(int, maxDay);
    QFETCH(int, maxMonth);
    QFETCH(QString, caption);

    EngineFixture f;
    f.addIsp(Isp);
    f.settings.SetTooltip(tooltip);
    f.settings.SetDayTime(S, Isp, 500);
    f.settings.SetBillingPeriodTime(S, Isp, 2000);
    f.settings.SetMaxSessionTime(S, Isp, maxSession);
    f.settings.SetMaxDayTime(S, Isp, maxDay);
    f.settings.SetMaxBillingPeriodTime(S, Isp, maxMonth);
    f.engine.SetTimerInCaption(!windowShown);
    f.probe.up(Isp);
    // The line stays up past a limit (the hang-up refused), so that a limit passed still shows.
    f.probe.refuseHangUp(true);
    f.ticks(10);
    QCOMPARE(f.windows.caption, caption);
    // The notification area keeps 63 characters.
    QVERIFY(f.windows.caption.size() <= 63);
    // TooltipText itself stays the plain caption; only what is shown gets the time left.
    QVERIFY(caption.startsWith(f.engine.state().TooltipText));
    // Once the connection is gone nothing is left to count down.
    f.probe.down();
    f.ticks(1);
    f.engine.RefreshCaptionAndTooltip();
    QCOMPARE(f.windows.caption, f.engine.state().TooltipText);
}

QTEST_GUILESS_MAIN(tst_LimitNotices)
#include "tst_limitnotices.moc"
