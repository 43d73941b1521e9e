#include "EngineFixture.h"
#include "EngineStory.h"
#include "KilledChild.h"
#include "LiveRow.h"
#include "base/ByteFormat.h"
#include "engine/LimitNotices.h"

#include <QtTest>

using namespace EngineStory;

namespace {
// Past what 32 bits hold: a counter clamped to them would show it.
constexpr qint64 FiveGB = 5'000'000'000;

qint64 bytes(const EngineFixture &f,
             std::optional<qint64> (Settings::*get)(const QString &, const QString &) const,
             const QString &user = S, const QString &isp = A)
{
    return (f.settings.*get)(user, isp).value_or(-999);
}

qint64 ispBytes(const EngineFixture &f,
                std::optional<qint64> (Settings::*get)(const QString &) const,
                const QString &isp = A)
{
    return (f.settings.*get)(isp).value_or(-999);
}
// How a timed session ends, for the pair's LastSession* keys.
enum class Ending { NextConnection, Quit, KilledThenStarted };
} // namespace
Q_DECLARE_METATYPE(Ending)

// The link's bytes, counted as its seconds are: per user and ISP, by the day and the billing
// period, with the ISP's totals, in the live row while the connection runs.
class tst_Volume : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countedToTheBytePerUserAndIsp();
    void lastSessionHoweverItEnds_data();
    void lastSessionHoweverItEnds();
    void counterResetIsANewConnection();
    void olderProbeWithoutByteCounts();
    void countsUnreadableMidConnection();
    void rollOver_data();
    void rollOver();
    void volumeLimitHangsUp_data();
    void volumeLimitHangsUp();
    void noticeAtTheShareChosen();
    void tooltipNamesTheNearestLimit_data();
    void tooltipNamesTheNearestLimit();
    void volumeLeftFollowsTheBytes();
};

void tst_Volume::countedToTheBytePerUserAndIsp()
{
    EngineFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addIsp(A);
    f.addUser(ann);
    f.windows.loginAs = ann;
    f.settings.SetDayReceived(ann, A, 1000);
    f.settings.SetBillingPeriodSent(ann, A, 2 * FiveGB);
    f.settings.SetTotalDaySent(A, 33);
    f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(2);
    f.probe.setBytes(FiveGB + 7, 1234);
    f.ticks(3);

    // While timed, the getters answer from the live row.
    QCOMPARE(bytes(f, &Settings::GetDayReceived, ann), 1000 + FiveGB + 7);
    QCOMPARE(bytes(f, &Settings::GetDaySent, ann), 1234);
    QCOMPARE(bytes(f, &Settings::GetBillingPeriodReceived, ann), FiveGB + 7);
    QCOMPARE(bytes(f, &Settings::GetBillingPeriodSent, ann), 2 * FiveGB + 1234);
    QCOMPARE(ispBytes(f, &Settings::GetTotalDayReceived), FiveGB + 7);
    QCOMPARE(ispBytes(f, &Settings::GetTotalDaySent), 33 + 1234);
    QCOMPARE(ispBytes(f, &Settings::GetTotalBillingPeriodReceived), FiveGB + 7);
    QCOMPARE(LiveRowValue(f.store, "DayReceived"), 1000 + FiveGB + 7);
    QCOMPARE(bytes(f, &Settings::GetDayReceived, S), 0);

    f.probe.down();
    f.ticks(1);
    QVERIFY(!f.store.live());
    QCOMPARE(bytes(f, &Settings::GetDayReceived, ann), 1000 + FiveGB + 7);
    QCOMPARE(bytes(f, &Settings::GetBillingPeriodSent, ann), 2 * FiveGB + 1234);
    QCOMPARE(ispBytes(f, &Settings::GetTotalDaySent), 33 + 1234);
    QCOMPARE(ispBytes(f, &Settings::GetTotalBillingPeriodSent), 1234);
    const QList<HistoryRow> rows = rowsOf(f, ann);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().bytesReceived, std::optional<qint64>(FiveGB + 7));
    QCOMPARE(rows.first().bytesSent, std::optional<qint64>(1234));

    // The next connection stores the last session's bytes, as it stores its length.
    f.probe.setBytes(10, 20);
    f.probe.up(A);
    f.ticks(2);
    QCOMPARE(bytes(f, &Settings::GetLastSessionReceived, ann), FiveGB + 7);
    QCOMPARE(bytes(f, &Settings::GetLastSessionSent, ann), 1234);
    QCOMPARE(bytes(f, &Settings::GetDayReceived, ann), 1000 + FiveGB + 7 + 10);
    f.engine.EndTimingForQuit();
    QCOMPARE(bytes(f, &Settings::GetLastSessionReceived, ann), 10);
    QCOMPARE(bytes(f, &Settings::GetDaySent, ann), 1234 + 20);
}

void tst_Volume::lastSessionHoweverItEnds_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("bytesKnown"); // else an older probe without byte counts
    for (const auto &[name, ending] :
         {std::pair{"the next connection", Ending::NextConnection}, std::pair{"quit", Ending::Quit},
          std::pair{"killed, then started again", Ending::KilledThenStarted}}) {
        QTest::addRow("%s, bytes known", name) << ending << true;
        QTest::addRow("%s, no byte counts", name) << ending << false;
    }
}

// However a session ends, its pair keeps its length and, where the link gave them, its bytes;
// bytes never given leave the last known ones as they were.
void tst_Volume::lastSessionHoweverItEnds()
{
    QFETCH(Ending, ending);
    QFETCH(bool, bytesKnown);
    EngineFixture f;
    f.addIsp(A);
    f.settings.SetLastSessionReceived(S, A, 55);
    f.settings.SetLastSessionSent(S, A, 66);
    const auto session = [&] {
        if (bytesKnown)
            f.probe.setBytes(0, 0);
        f.probe.up(A);
        f.ticks(2);
        if (bytesKnown)
            f.probe.setBytes(FiveGB + 7, 1234);
        f.ticks(1);
    };
    switch (ending) {
    case Ending::NextConnection:
        session();
        f.probe.down();
        f.ticks(1);
        f.probe.noBytes();
        f.probe.up(A);
        f.ticks(1);
        break;
    case Ending::Quit:
        session();
        f.engine.EndTimingForQuit();
        break;
    case Ending::KilledThenStarted:
        QVERIFY(runKilled(f, [&] {
            session();
            die();
        }));
        f.engine.BeginStartup();
        f.engine.CheckLastRun(Screen, Window);
        break;
    }
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, A), 3);
    QCOMPARE(bytes(f, &Settings::GetLastSessionReceived), bytesKnown ? FiveGB + 7 : 55);
    QCOMPARE(bytes(f, &Settings::GetLastSessionSent), bytesKnown ? 1234 : 66);
}

// The probe's counts going down are its counts started again (a reset, another interface): the
// connection being timed ends with its line and row, and a new one starts on that tick.
void tst_Volume::counterResetIsANewConnection()
{
    EngineFixture f;
    f.addIsp(A);
    f.probe.setBytes(5000, 600);
    f.probe.up(A);
    f.ticks(3);
    f.probe.setBytes(40, 600);
    f.ticks(2);

    QCOMPARE(f.logLines(S, A).size(), 1);
    QCOMPARE(rowsOf(f).size(), 1);
    QCOMPARE(rowsOf(f).first().bytesReceived, std::optional<qint64>(5000));
    QCOMPARE(rowsOf(f).first().seconds, 3);
    QVERIFY(f.engine.state().TimingActive);
    QCOMPARE(f.engine.state().SessionSeconds, 2);
    QCOMPARE(bytes(f, &Settings::GetDayReceived), 5040);
    QCOMPARE(bytes(f, &Settings::GetDaySent), 1200);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 2);

    f.probe.down();
    f.ticks(1);
    QCOMPARE(rowsOf(f).size(), 2);
    QCOMPARE(rowsOf(f).last().bytesReceived, std::optional<qint64>(40));
    QCOMPARE(bytes(f, &Settings::GetBillingPeriodReceived), 5040);
    QCOMPARE(ispBytes(f, &Settings::GetTotalBillingPeriodSent), 1200);
}

// An older probe library without the export: time is counted as before, volume stays as it is
// and the history says "not available".
void tst_Volume::olderProbeWithoutByteCounts()
{
    EngineFixture f;
    f.addIsp(A);
    f.settings.SetDayReceived(S, A, 77);
    f.probe.up(A);
    f.ticks(4);
    QCOMPARE(bytes(f, &Settings::GetDayReceived), 77);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 4);
    QCOMPARE(bytes(f, &Settings::GetDayReceived), 77);
    QCOMPARE(bytes(f, &Settings::GetDaySent), 0);
    QCOMPARE(rowsOf(f).size(), 1);
    QCOMPARE(rowsOf(f).first().bytesReceived, std::nullopt);
    QCOMPARE(rowsOf(f).first().bytesSent, std::nullopt);
    // Nothing is read from the link while no connection is timed or starting.
    const int reads = f.probe.byteReads();
    f.ticks(3);
    QCOMPARE(f.probe.byteReads(), reads);
}

// Counts that cannot be read for a while keep the volume where it was: no reset, no new
// connection.
void tst_Volume::countsUnreadableMidConnection()
{
    EngineFixture f;
    f.addIsp(A);
    f.probe.setBytes(300, 30);
    f.probe.up(A);
    f.ticks(2);
    f.probe.noBytes();
    f.ticks(2);
    QCOMPARE(bytes(f, &Settings::GetDayReceived), 300);
    f.probe.setBytes(500, 50);
    f.ticks(1);
    QCOMPARE(f.logLines(S, A).size(), 0);
    QCOMPARE(bytes(f, &Settings::GetDayReceived), 500);
    QCOMPARE(f.engine.state().SessionSeconds, 5);
}

void tst_Volume::rollOver_data()
{
    QTest::addColumn<int>("resetDate");    // the ISP's billing day
    QTest::addColumn<bool>("periodRolls"); // midnight also begins a billing period
    QTest::newRow("midnight") << 20 << false;
    QTest::newRow("the billing day") << 11 << true;
}

// A connection across midnight: the bytes before it are the old day's (and period's, on the
// billing day), those after it the new one's.
void tst_Volume::rollOver()
{
    QFETCH(int, resetDate);
    QFETCH(bool, periodRolls);
    EngineFixture f(at(2026, 3, 10, 23, 59, 57));
    f.addIsp(A, resetDate);
    f.settings.SetLastExecDate(QStringLiteral("2026-03-10"));
    f.settings.SetWarnedFlag(A, 0);
    f.settings.SetDayReceived(S, A, 1000);
    f.settings.SetBillingPeriodReceived(S, A, 9000);
    f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(1);
    f.probe.setBytes(100, 10);
    f.ticks(2); // 23:59:59
    f.probe.setBytes(250, 25);
    f.ticks(2); // past midnight
    QCOMPARE(bytes(f, &Settings::GetDayReceived), 150);
    QCOMPARE(bytes(f, &Settings::GetDaySent), 15);
    QCOMPARE(ispBytes(f, &Settings::GetTotalDayReceived), 150);
    QCOMPARE(bytes(f, &Settings::GetBillingPeriodReceived), periodRolls ? 150 : 9250);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(bytes(f, &Settings::GetDayReceived), 150);
    QCOMPARE(bytes(f, &Settings::GetBillingPeriodReceived), periodRolls ? 150 : 9250);
    QCOMPARE(ispBytes(f, &Settings::GetTotalBillingPeriodSent), periodRolls ? 15 : 25);
    QCOMPARE(rowsOf(f).first().bytesReceived, std::optional<qint64>(250));

    // The old day's (period's) bytes move to their "Last" counters with the roll.
    QCOMPARE(bytes(f, &Settings::GetLastDayReceived), 1100);
    QCOMPARE(ispBytes(f, &Settings::GetLastTotalDayReceived), 100);
    if (periodRolls) {
        QCOMPARE(bytes(f, &Settings::GetLastBillingPeriodReceived), 9100);
    }
}

void tst_Volume::volumeLimitHangsUp_data()
{
    QTest::addColumn<bool>("day"); // the day's limit, else the billing period's
    QTest::newRow("day") << true;
    QTest::newRow("billing period") << false;
}

// At or over a volume limit (received + sent): hung up on every tick it is seen, its window
// once per period, a redial cut at its first tick with the "reached" notice.
void tst_Volume::volumeLimitHangsUp()
{
    QFETCH(bool, day);
    EngineFixture f;
    f.addIsp(A);
    const EngineWindows::Warning which =
        day ? EngineWindows::Warning::DayVolume : EngineWindows::Warning::MonthVolume;
    if (day)
        f.settings.SetMaxDayVolume(S, A, 1000);
    else
        f.settings.SetMaxBillingPeriodVolume(S, A, 1000);
    f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(1);
    f.probe.setBytes(500, 400);
    f.ticks(1);
    QCOMPARE(f.probe.hangUps(), 0);
    QVERIFY(f.windows.warnings.isEmpty());
    f.probe.setBytes(560, 440); // 1000: at the limit
    f.ticks(1);
    QCOMPARE(f.windows.warnings, QList<EngineWindows::Warning>{which});
    QCOMPARE(f.probe.hangUps(), 1);
    QVERIFY(f.windows.limitsReached.isEmpty());
    f.ticks(1);
    QCOMPARE(f.logLines(S, A).size(), 1);
    QCOMPARE(f.pair(day ? &Settings::GetElapsedDayVolume : &Settings::GetElapsedBillingPeriodVolume,
                    S, A),
             1);
    QCOMPARE(bytes(f, &Settings::GetDayReceived) + bytes(f, &Settings::GetDaySent), 1000);

    // A redial the same day: cut at its first tick, told which limit, no second window.
    f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(1);
    QCOMPARE(f.probe.hangUps(), 2);
    QCOMPARE(f.windows.warnings.size(), 1);
    QCOMPARE(f.windows.limitsReached.size(), 1);
    QCOMPARE(f.windows.limitsReached.first().first, which);
    QCOMPARE(f.windows.limitsReached.first().second, LimitNotices::ReachedText(which));
    QVERIFY(!f.windows.limitsReached.first().second.isEmpty());
}

// The notice comes once, when the share chosen of a volume limit is used.
void tst_Volume::noticeAtTheShareChosen()
{
    EngineFixture f;
    f.addIsp(A);
    f.settings.SetVolumeNoticePercent(90);
    f.settings.SetMaxBillingPeriodVolume(S, A, 10'000);
    f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(1);
    f.probe.setBytes(8000, 999); // 89.99 %
    f.ticks(1);
    QVERIFY(f.windows.limitNotices.isEmpty());
    f.probe.setBytes(8000, 1000); // 90 %
    f.ticks(1);
    QCOMPARE(f.windows.limitNotices.size(), 1);
    QCOMPARE(f.windows.limitNotices.first().first, EngineWindows::Warning::MonthVolume);
    QCOMPARE(f.windows.limitNotices.first().second,
             LimitNotices::VolumeText(EngineWindows::Warning::MonthVolume, 90, 1000));
    f.probe.setBytes(8500, 1100);
    f.ticks(2);
    QCOMPARE(f.windows.limitNotices.size(), 1);
    QCOMPARE(f.probe.hangUps(), 0);
}

void tst_Volume::tooltipNamesTheNearestLimit_data()
{
    QTest::addColumn<qint32>("maxDayTime");
    QTest::addColumn<QString>("left");
    // 10 s and 10^6 bytes so far: 1.2 GB more take 12000 s at that rate.
    QTest::newRow("the volume comes first")
        << -1 << FormatBytes(1'200'000'000) + QStringLiteral(" left (month)");
    QTest::newRow("the day's time comes first") << 3600 << QStringLiteral("000:59:50 left (day)");
    QTest::newRow("the volume, before a later time limit")
        << 20000 << FormatBytes(1'200'000'000) + QStringLiteral(" left (month)");
}

void tst_Volume::tooltipNamesTheNearestLimit()
{
    QFETCH(qint32, maxDayTime);
    QFETCH(QString, left);
    EngineFixture f;
    f.addIsp(A);
    f.settings.SetTooltip(1);
    f.settings.SetMaxDayTime(S, A, maxDayTime);
    f.settings.SetMaxBillingPeriodVolume(S, A, 1'201'000'000);
    f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(9);
    f.probe.setBytes(600'000, 400'000);
    f.ticks(1);
    QCOMPARE(f.windows.caption, QStringLiteral("S: 000:00:10 - ") + left);
}

// The volume left beside the caption follows the bytes from tick to tick, and the session's
// seconds beside it go on.
void tst_Volume::volumeLeftFollowsTheBytes()
{
    EngineFixture f;
    f.addIsp(A);
    f.settings.SetTooltip(1);
    f.settings.SetMaxBillingPeriodVolume(S, A, 1'201'000'000);
    f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(2);
    const struct
    {
        quint64 received;
        qint64 left;
    } steps[] = {
        {1'000'000, 1'200'000'000},  {101'000'000, 1'100'000'000}, {101'000'500, 1'099'999'500},
        {1'190'000'000, 11'000'000}, {1'200'999'000, 1'000},       {1'300'000'000, 0},
    };
    int seconds = 2;
    for (const auto &step : steps) {
        f.probe.setBytes(step.received, 0);
        f.ticks(1);
        ++seconds;
        QCOMPARE(f.windows.caption, QStringLiteral("S: 000:00:%1 - %2 left (month)")
                                        .arg(seconds, 2, 10, QLatin1Char('0'))
                                        .arg(FormatBytes(step.left)));
        if (step.left == 0)
            break;
    }
}

QTEST_GUILESS_MAIN(tst_Volume)
#include "tst_volume.moc"
