/*
 * Tests the edits a person can make to the figures kept for one user and ISP pair: saving time and
 * volume limits, adjusting counters, resetting them, and the conversions and checks around those
 * edits. The tests that store anything build their own EngineFixture, seed it through the setters
 * of Settings, run one edit and read the result back, so no table row depends on the row before
 * it. Warning flags mostly start at 1, which lets a row tell a flag the edit cleared from one it
 * left alone. The last tests tie the key tables in LimitKeys.h and PeriodKeys.h to what is really
 * stored, and check when counters count as busy.
 */
#include "EngineFixture.h"
#include "engine/PairEdits.h"
#include "settings/LimitKeys.h"
#include "settings/PeriodKeys.h"

#include <QTest>

#include <limits>

namespace {

const QString User = QStringLiteral("Ann");
const QString Isp = QStringLiteral("Demo ISP");

// -1 in a table column means "no value" (no limit, row not written).
std::optional<qint32> choice(qint32 value)
{
    // Zero is a real value here: choice(0) gives a limit of zero seconds, while choice(-1) gives
    // an empty optional.
    return value < 0 ? std::nullopt : std::optional<qint32>(value);
}

// A row of the adjustment that is not checked.
constexpr qint64 Unticked = std::numeric_limits<qint64>::min();
// A change may be negative, and 0 means a checked row left as loaded, so neither -1 nor 0 could
// stand for an unchecked row. The smallest qint64 is used because no row needs it as a change.
std::optional<qint64> ticked(qint64 change)
{
    return change == Unticked ? std::nullopt : std::optional<qint64>(change);
}

// A snapshot of what an adjustment or a reset may touch. It is filled by position in store(),
// stored() and the table rows.
struct Counters
{
    // All eight share one type, so two swapped values would still compile. Keep this order in step
    // with the braces in stored() and with each row that lists them.
    qint32 dayTime, periodTime, totalDay, totalPeriod, dayCount, periodCount, dayFlag, periodFlag;
};

// The two totals are stored under the ISP alone, without the user, while the other six values
// belong to the pair.
void store(EngineFixture &f, const Counters &c)
{
    f.settings.SetDayTime(User, Isp, c.dayTime);
    f.settings.SetBillingPeriodTime(User, Isp, c.periodTime);
    f.settings.SetTotalDayTime(Isp, c.totalDay);
    f.settings.SetTotalBillingPeriodTime(Isp, c.totalPeriod);
    f.settings.SetDayNbConnect(User, Isp, c.dayCount);
    f.settings.SetBillingPeriodNbConnect(User, Isp, c.periodCount);
    f.settings.SetElapsedDayTime(User, Isp, c.dayFlag);
    f.settings.SetElapsedBillingPeriodTime(User, Isp, c.periodFlag);
}

// The getters are listed in the field order of Counters, since the braces fill it by position.
Counters stored(EngineFixture &f)
{
    return {f.pair(&Settings::GetDayTime, User, Isp),
            f.pair(&Settings::GetBillingPeriodTime, User, Isp),
            f.isp(&Settings::GetTotalDayTime, Isp),
            f.isp(&Settings::GetTotalBillingPeriodTime, Isp),
            f.pair(&Settings::GetDayNbConnect, User, Isp),
            f.pair(&Settings::GetBillingPeriodNbConnect, User, Isp),
            f.pair(&Settings::GetElapsedDayTime, User, Isp),
            f.pair(&Settings::GetElapsedBillingPeriodTime, User, Isp)};
}

// A failing QCOMPARE returns from this helper only, not from the test that called it. Callers
// therefore make it their last statement; code placed after it would still run on a failure.
void compareCounters(const Counters &actual, const Counters &expected)
{
    QCOMPARE(actual.dayTime, expected.dayTime);
    QCOMPARE(actual.periodTime, expected.periodTime);
    QCOMPARE(actual.totalDay, expected.totalDay);
    QCOMPARE(actual.totalPeriod, expected.totalPeriod);
    QCOMPARE(actual.dayCount, expected.dayCount);
    QCOMPARE(actual.periodCount, expected.periodCount);
    QCOMPARE(actual.dayFlag, expected.dayFlag);
    QCOMPARE(actual.periodFlag, expected.periodFlag);
}

} // namespace

// Qt Test keeps table cells as meta types, so addColumn and QFETCH need both types declared. The
// macro has to stand at global scope, outside the unnamed namespace, and ahead of the first use.
Q_DECLARE_METATYPE(std::optional<HmsParts>)
Q_DECLARE_METATYPE(Counters)

class tst_PairEdits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots in the order of declaration. A slot ending in _data is not a
    // test itself: it fills the table, and the slot of the same name without the ending then runs
    // once per row.
    void splitSeconds_data();
    void splitSeconds();
    void saveTimeLimits_data();
    void saveTimeLimits();
    void saveVolumeLimits_data();
    void saveVolumeLimits();
    void volumeLimitOfNoBytesIsRefused();
    void volumeBytes_data();
    void volumeBytes();
    void adjustCounters_data();
    void adjustCounters();
    void adjustingNothingStoresNothing();
    void resetCounters_data();
    void resetCounters();
    void resetLeavesTheLastValues();
    void resetOfANeverTimedPair();
    void anUnreadableValueStoresNothingAtAll_data();
    void anUnreadableValueStoresNothingAtAll();
    void tableKeysAreTheStoredNames_data();
    void tableKeysAreTheStoredNames();
    void countersBusyWhileTheirIspIsTimed_data();
    void countersBusyWhileTheirIspIsTimed();
};

void tst_PairEdits::splitSeconds_data()
{
    // maxHours is the largest hour the edited row can show: 23 for a day, 999 for a month. An
    // empty parts cell means the seconds cannot be shown there.
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<int>("maxHours");
    QTest::addColumn<std::optional<HmsParts>>("parts");
    QTest::newRow("zero") << 0 << 999 << std::optional(HmsParts{0, 0, 0});
    QTest::newRow("an hour and a half") << 5400 << 999 << std::optional(HmsParts{1, 30, 0});
    // 23 * 3600 + 59 * 60 + 59 = 86399, the last value that still fits 23 hours. One second more
    // is 24 hours, which the next row expects to be refused.
    QTest::newRow("largest day") << 86399 << 23 << std::optional(HmsParts{23, 59, 59});
    QTest::newRow("a whole day on the day row") << 86400 << 23 << std::optional<HmsParts>();
    QTest::newRow("a whole day on the month row")
        << 86400 << 999 << std::optional(HmsParts{24, 0, 0});
    // 3725 = 1 * 3600 + 2 * 60 + 5, with a different number in each part so that swapped parts
    // would show.
    QTest::newRow("hour, minutes, seconds") << 3725 << 23 << std::optional(HmsParts{1, 2, 5});
    // 999 * 3600 + 59 * 60 + 59 = 3599999; the row after it, 3600000, would need 1000 hours.
    QTest::newRow("largest month") << 3599999 << 999 << std::optional(HmsParts{999, 59, 59});
    QTest::newRow("past the largest month") << 3600000 << 999 << std::optional<HmsParts>();
    QTest::newRow("negative") << -1 << 999 << std::optional<HmsParts>();
}

void tst_PairEdits::splitSeconds()
{
    QFETCH(qint32, seconds);
    QFETCH(int, maxHours);
    QFETCH(std::optional<HmsParts>, parts);
    const std::optional<HmsParts> split = SplitSeconds(seconds, maxHours);
    // Checked first, as split is dereferenced below whenever parts holds a value.
    QCOMPARE(split.has_value(), parts.has_value());
    if (parts) {
        QVERIFY(*split == *parts);
        // The split must lose nothing: putting the parts together again gives the seconds it came
        // from.
        QCOMPARE(split->total(), seconds);
    }
}

// A saved limit clears its warning flag only when it lies strictly above the counter. With a day
// limit of 7200 and 3600 seconds used the flag goes to 0; with a limit of 3600 it stays 1. The
// session limit has no flag column.
void tst_PairEdits::saveTimeLimits_data()
{
    QTest::addColumn<qint32>("session");
    QTest::addColumn<qint32>("day");
    QTest::addColumn<qint32>("month");
    QTest::addColumn<qint32>("dayTime");
    QTest::addColumn<qint32>("periodTime");
    QTest::addColumn<qint32>("dayFlagAfter");
    QTest::addColumn<qint32>("periodFlagAfter");
    // Both flags start at 1 (both warnings given), the counters as the row says.
    QTest::newRow("no limits: -1 stored, flags alone") << -1 << -1 << -1 << 100 << 100 << 1 << 1;
    QTest::newRow("limits above the counters clear the flags")
        << 5400 << 7200 << 36000 << 3600 << 20000 << 0 << 0;
    QTest::newRow("limits at the counters keep the flags")
        << 0 << 3600 << 20000 << 3600 << 20000 << 1 << 1;
    QTest::newRow("limits below the counters keep the flags")
        << 0 << 60 << 60 << 3600 << 20000 << 1 << 1;
    // Each flag follows its own limit: the day flag clears, while the month flag stays at 1
    // because no month limit is given, even with its counter at 0.
    QTest::newRow("day limit only") << -1 << 7200 << -1 << 0 << 0 << 0 << 1;
    QTest::newRow("month limit only") << -1 << -1 << 7200 << 0 << 0 << 1 << 0;
    // A limit of 0 is not above a counter of 0, so the flags stay, and the stored value is 0
    // rather than -1.
    QTest::newRow("limits of zero seconds") << 0 << 0 << 0 << 0 << 0 << 1 << 1;
    QTest::newRow("largest limits") << 3599999 << 86399 << 3599999 << 0 << 0 << 0 << 0;
}

void tst_PairEdits::saveTimeLimits()
{
    QFETCH(qint32, session);
    QFETCH(qint32, day);
    QFETCH(qint32, month);
    QFETCH(qint32, dayTime);
    QFETCH(qint32, periodTime);
    QFETCH(qint32, dayFlagAfter);
    QFETCH(qint32, periodFlagAfter);
    EngineFixture f;
    store(f, {dayTime, periodTime, 0, 0, 0, 0, 1, 1});
    // Old limits that no row uses, so that the rows without a limit prove that -1 is written over
    // them and not merely left from before.
    f.settings.SetMaxSessionTime(User, Isp, 999);
    f.settings.SetMaxDayTime(User, Isp, 999);
    f.settings.SetMaxBillingPeriodTime(User, Isp, 999);

    // The two trailing empty values are the volume limits, which saveVolumeLimits() covers.
    const Outcome outcome =
        SaveTimeLimits(f.settings, User, Isp,
                       {choice(session), choice(day), choice(month), std::nullopt, std::nullopt});
    QVERIFY2(outcome.ok(), qPrintable(outcome.problem()));
    // A column of -1 went in as an empty optional through choice(), and is expected back as a
    // stored -1.
    QCOMPARE(f.pair(&Settings::GetMaxSessionTime, User, Isp), session);
    QCOMPARE(f.pair(&Settings::GetMaxDayTime, User, Isp), day);
    QCOMPARE(f.pair(&Settings::GetMaxBillingPeriodTime, User, Isp), month);
    QCOMPARE(f.pair(&Settings::GetElapsedDayTime, User, Isp), dayFlagAfter);
    QCOMPARE(f.pair(&Settings::GetElapsedBillingPeriodTime, User, Isp), periodFlagAfter);
    // The counters are only read.
    QCOMPARE(f.pair(&Settings::GetDayTime, User, Isp), dayTime);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, User, Isp), periodTime);
}

// The volume flags follow the same strict rule as the time flags, but the figure compared is
// received plus sent. The values are qint64 because the byte counts here go well past 32 bits.
void tst_PairEdits::saveVolumeLimits_data()
{
    QTest::addColumn<qint64>("day");   // -1: none
    QTest::addColumn<qint64>("month"); // -1: none
    QTest::addColumn<qint64>("dayReceived");
    QTest::addColumn<qint64>("daySent");
    QTest::addColumn<qint64>("periodBytes"); // received, and as much again sent
    QTest::addColumn<qint32>("dayFlagAfter");
    QTest::addColumn<qint32>("periodFlagAfter");
    // Both flags start at 1.
    QTest::newRow("no limits: -1 stored, flags alone")
        << qint64(-1) << qint64(-1) << qint64(10) << qint64(10) << qint64(10) << 1 << 1;
    // The day has 1000 + 1999 = 2999 bytes, one below its limit of 3000. The period has
    // 20000000000 each way, so 40000000000 against 50000000000. Both flags clear.
    QTest::newRow("limits above received + sent clear the flags")
        << qint64(3000) << qint64(50000000000) << qint64(1000) << qint64(1999)
        << qint64(20000000000) << 0 << 0;
    QTest::newRow("a limit at received + sent keeps its flag")
        << qint64(3000) << qint64(-1) << qint64(1000) << qint64(2000) << qint64(0) << 1 << 1;
    // 1500 is above the 1000 received but below the sum of 3000, so a comparison with received
    // alone would wrongly clear the flag.
    QTest::newRow("a limit above received alone but not the sum keeps its flag")
        << qint64(1500) << qint64(-1) << qint64(1000) << qint64(2000) << qint64(0) << 1 << 1;
    // Twice 19999999999 is 39999999998, two bytes under the limit, so the month flag clears. The
    // day flag stays, as there is no day limit.
    QTest::newRow("month limit past 32 bits") << qint64(-1) << qint64(40000000000) << qint64(0)
                                              << qint64(0) << qint64(19999999999) << 1 << 0;
}

void tst_PairEdits::saveVolumeLimits()
{
    QFETCH(qint64, day);
    QFETCH(qint64, month);
    QFETCH(qint64, dayReceived);
    QFETCH(qint64, daySent);
    QFETCH(qint64, periodBytes);
    QFETCH(qint32, dayFlagAfter);
    QFETCH(qint32, periodFlagAfter);
    EngineFixture f;
    QVERIFY(f.settings.SetDayReceived(User, Isp, dayReceived));
    QVERIFY(f.settings.SetDaySent(User, Isp, daySent));
    // periodBytes goes in both as received and as sent, so the period's sum is twice the column.
    QVERIFY(f.settings.SetBillingPeriodReceived(User, Isp, periodBytes));
    QVERIFY(f.settings.SetBillingPeriodSent(User, Isp, periodBytes));
    QVERIFY(f.settings.SetElapsedDayVolume(User, Isp, 1));
    QVERIFY(f.settings.SetElapsedBillingPeriodVolume(User, Isp, 1));
    // An old limit, so that the rows with no day limit show it replaced by -1.
    QVERIFY(f.settings.SetMaxDayVolume(User, Isp, 999));
    // Set so that the check further down can catch a volume edit that clears the time flag by
    // mistake.
    QVERIFY(f.settings.SetElapsedDayTime(User, Isp, 1));
    const auto bytes = [](qint64 v) { return v < 0 ? std::optional<qint64>() : v; };
    TimeLimits limits;
    limits.dayVolume = bytes(day);
    limits.monthVolume = bytes(month);
    const Outcome outcome = SaveTimeLimits(f.settings, User, Isp, limits);
    QVERIFY2(outcome.ok(), qPrintable(outcome.problem()));
    // Having no limit reads back as a stored -1, not as an empty optional, so the column can be
    // compared as it is.
    QCOMPARE(f.settings.GetMaxDayVolume(User, Isp), std::optional<qint64>(day));
    QCOMPARE(f.settings.GetMaxBillingPeriodVolume(User, Isp), std::optional<qint64>(month));
    QCOMPARE(f.pair(&Settings::GetElapsedDayVolume, User, Isp), dayFlagAfter);
    QCOMPARE(f.pair(&Settings::GetElapsedBillingPeriodVolume, User, Isp), periodFlagAfter);
    // The time limit's flag is its own: no time limit, so it stays.
    QCOMPARE(f.pair(&Settings::GetElapsedDayTime, User, Isp), 1);
    QCOMPARE(f.settings.GetDayReceived(User, Isp), std::optional<qint64>(dayReceived));
}

// A volume limit must be more than 0, unlike a time limit, where zero seconds is accepted. Both 0
// and a negative count are tried.
void tst_PairEdits::volumeLimitOfNoBytesIsRefused()
{
    EngineFixture f;
    QVERIFY(f.settings.SetMaxDayTime(User, Isp, 60));
    QVERIFY(f.settings.SetMaxDayVolume(User, Isp, 5000));
    for (const qint64 bytes : {qint64(0), qint64(-5)}) {
        // The valid time limit of 7200 is there on purpose: if the edit were stored in part,
        // MaxDayTime would read 7200 instead of the 60 set above.
        TimeLimits limits{std::nullopt, 7200, std::nullopt, std::nullopt, bytes};
        const Outcome outcome = SaveTimeLimits(f.settings, User, Isp, limits);
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.problem().contains(QLatin1String("more than 0")),
                 qPrintable(outcome.problem()));
        // Nothing of the edit is stored.
        QCOMPARE(f.pair(&Settings::GetMaxDayTime, User, Isp), 60);
        QCOMPARE(f.settings.GetMaxDayVolume(User, Isp), std::optional<qint64>(5000));
    }
}

// Covers both directions: the amount and unit a person enters become bytes, and those bytes become
// the amount and unit shown. The shown columns are fillers on the refused rows.
void tst_PairEdits::volumeBytes_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("unit");     // 0 MB, 1 GB
    QTest::addColumn<qint64>("bytes"); // -1: refused
    QTest::addColumn<double>("shownAmount");
    QTest::addColumn<int>("shownUnit");
    QTest::newRow("MB are 10^6 bytes") << 1.0 << 0 << qint64(1000000) << 1.0 << 0;
    QTest::newRow("GB are 10^9 bytes and shown in GB")
        << 20.0 << 1 << qint64(20000000000) << 20.0 << 1;
    // 1.5 GB is 1500000000 bytes, not a whole number of GB, so it comes back as 1500 MB. The 20 GB
    // above come back as GB.
    QTest::newRow("a part of a GB is shown in MB") << 1.5 << 1 << qint64(1500000000) << 1500.0 << 0;
    QTest::newRow("a part of a MB to the byte") << 0.0015 << 0 << qint64(1500) << 0.0015 << 0;
    // 9223372036 * 10^9 still fits qint64, whose largest value is 9223372036854775807. One GB more
    // does not, so the next row expects a refusal instead of an overflowed count.
    QTest::newRow("the largest whole GB")
        << 9223372036.0 << 1 << qint64(9223372036000000000) << 9223372036.0 << 1;
    QTest::newRow("past the largest count") << 9223372037.0 << 1 << qint64(-1) << 0.0 << 0;
    QTest::newRow("zero") << 0.0 << 0 << qint64(-1) << 0.0 << 0;
    QTest::newRow("negative") << -3.0 << 1 << qint64(-1) << 0.0 << 0;
    // 0.0000001 MB is a tenth of a byte. It is above zero as entered but gives no whole byte, so
    // it is refused like zero.
    QTest::newRow("less than a byte") << 0.0000001 << 0 << qint64(-1) << 0.0 << 0;
}

void tst_PairEdits::volumeBytes()
{
    QFETCH(double, amount);
    QFETCH(int, unit);
    QFETCH(qint64, bytes);
    QFETCH(double, shownAmount);
    QFETCH(int, shownUnit);
    // The cast relies on the enumerators of VolumeUnit having the values 0 for MB and 1 for GB
    // that the table uses.
    const Result<qint64> result = VolumeBytes(amount, VolumeUnit(unit));
    // A refused amount has no bytes to show, so the row ends here once a message is known to be
    // given.
    if (bytes < 0) {
        QVERIFY(!result.ok());
        QVERIFY(!result.problem().isEmpty());
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.problem()));
    QCOMPARE(*result, bytes);
    // Starts from the byte count, not from the entered amount, as the unit entered is not part of
    // what a limit stores.
    const VolumeAmount shown = ShownVolume(bytes);
    QCOMPARE(shown.amount, shownAmount);
    QCOMPARE(int(shown.unit), shownUnit);
}

// A day change also moves the period counter and both ISP totals, since the day's time is part of
// each. In the first row -1800 takes 3600 to 1800, 20000 to 18200, 10000 to 8200 and 50000 to
// 48200. A month change moves only the period counter and the period total.
void tst_PairEdits::adjustCounters_data()
{
    // What the person changed on each row; Unticked: the row is not checked.
    QTest::addColumn<qint64>("dayChange");
    QTest::addColumn<qint64>("monthChange");
    QTest::addColumn<qint32>("maxDay");
    QTest::addColumn<qint32>("maxMonth");
    QTest::addColumn<qint32>("dayTime");
    QTest::addColumn<qint32>("periodTime");
    QTest::addColumn<qint32>("totalDay");
    QTest::addColumn<qint32>("totalPeriod");
    QTest::addColumn<qint32>("dayTimeAfter");
    QTest::addColumn<qint32>("periodTimeAfter");
    QTest::addColumn<qint32>("totalDayAfter");
    QTest::addColumn<qint32>("totalPeriodAfter");
    QTest::addColumn<qint32>("dayFlagAfter");
    QTest::addColumn<qint32>("periodFlagAfter");
    // Both flags start at 1.
    QTest::newRow("day down to half an hour moves both totals and the period")
        << qint64(-1800) << Unticked << -1 << -1 << 3600 << 20000 << 10000 << 50000 << 1800 << 18200
        << 8200 << 48200 << 1 << 1;
    QTest::newRow("day up") << qint64(3600) << Unticked << -1 << -1 << 3600 << 20000 << 10000
                            << 50000 << 7200 << 23600 << 13600 << 53600 << 1 << 1;
    QTest::newRow("month down to five hours moves the period total only")
        << Unticked << qint64(-2000) << -1 << -1 << 3600 << 20000 << 10000 << 50000 << 3600 << 18000
        << 10000 << 48000 << 1 << 1;
    // A month change of 0 does not hold the period at its old value: it still follows the day,
    // 20000 - 1800 = 18200.
    QTest::newRow("day change, month row ticked as loaded: the period moves with the day")
        << qint64(-1800) << qint64(0) << -1 << -1 << 3600 << 20000 << 10000 << 50000 << 1800
        << 18200 << 8200 << 48200 << 1 << 1;
    // The two changes are not added up. The period becomes 20000 - 5000 = 15000, not 13200, and
    // its total drops by the same 5000 to 45000. The day total follows the day row: 10000 - 1800 =
    // 8200.
    QTest::newRow("both changed: the month row says what the period is")
        << qint64(-1800) << qint64(-5000) << -1 << -1 << 3600 << 20000 << 10000 << 50000 << 1800
        << 15000 << 8200 << 45000 << 1 << 1;
    // Both limits lie above their counters, yet the flags stay at 1: a flag is looked at again
    // only when its counter has changed.
    QTest::newRow("both ticked, neither changed: nothing moves")
        << qint64(0) << qint64(0) << 7200 << 30000 << 3600 << 20000 << 10000 << 50000 << 3600
        << 20000 << 10000 << 50000 << 1 << 1;
    QTest::newRow("day below its limit clears the day flag")
        << qint64(-1400) << Unticked << 7200 << -1 << 5000 << 20000 << 10000 << 50000 << 3600
        << 18600 << 8600 << 48600 << 0 << 1;
    // 5000 + 2200 = 7200 is exactly the limit. As when limits are saved, the counter has to be
    // below the limit for the flag to clear.
    QTest::newRow("day at its limit keeps the flag")
        << qint64(2200) << Unticked << 7200 << -1 << 5000 << 20000 << 10000 << 50000 << 7200
        << 22200 << 12200 << 52200 << 1 << 1;
    QTest::newRow("month below its limit clears the month flag")
        << Unticked << qint64(-19000) << -1 << 5000 << 0 << 20000 << 0 << 50000 << 0 << 1000 << 0
        << 31000 << 1 << 0;
    QTest::newRow("no limits: flags never touched")
        << qint64(-3600) << qint64(-20000) << -1 << -1 << 3600 << 20000 << 10000 << 50000 << 0 << 0
        << 6400 << 30000 << 1 << 1;
    // The 900 seconds taken off are more than any of 600, 500, 300 and 400, so all four values end
    // at 0 instead of going negative.
    QTest::newRow("counters and totals never go below zero")
        << qint64(-900) << Unticked << -1 << -1 << 600 << 500 << 300 << 400 << 0 << 0 << 0 << 0 << 1
        << 1;
    // The month row is not checked, but the day change brings the period to 18200, below its limit
    // of 19000. The month flag must be checked against the moved period, not only when the month
    // row is edited.
    QTest::newRow("day down takes the period under its limit: the month flag clears")
        << qint64(-1800) << Unticked << -1 << 19000 << 3600 << 20000 << 10000 << 50000 << 1800
        << 18200 << 8200 << 48200 << 1 << 0;
}

void tst_PairEdits::adjustCounters()
{
    QFETCH(qint64, dayChange);
    QFETCH(qint64, monthChange);
    QFETCH(qint32, maxDay);
    QFETCH(qint32, maxMonth);
    QFETCH(qint32, dayTime);
    QFETCH(qint32, periodTime);
    QFETCH(qint32, totalDay);
    QFETCH(qint32, totalPeriod);
    QFETCH(qint32, dayTimeAfter);
    QFETCH(qint32, periodTimeAfter);
    QFETCH(qint32, totalDayAfter);
    QFETCH(qint32, totalPeriodAfter);
    QFETCH(qint32, dayFlagAfter);
    QFETCH(qint32, periodFlagAfter);
    EngineFixture f;
    // The connection counts 4 and 9 are expected back unchanged, as an adjustment changes time
    // only.
    store(f, {dayTime, periodTime, totalDay, totalPeriod, 4, 9, 1, 1});
    f.settings.SetMaxDayTime(User, Isp, maxDay);
    f.settings.SetMaxBillingPeriodTime(User, Isp, maxMonth);

    const Outcome outcome =
        AdjustCounters(f.settings, User, Isp, {ticked(dayChange), ticked(monthChange)});
    QVERIFY2(outcome.ok(), qPrintable(outcome.problem()));
    compareCounters(stored(f), {dayTimeAfter, periodTimeAfter, totalDayAfter, totalPeriodAfter, 4,
                                9, dayFlagAfter, periodFlagAfter});
}

void tst_PairEdits::adjustingNothingStoresNothing()
{
    EngineFixture f;
    // Both changes are empty, which matches two unchecked rows.
    QVERIFY(AdjustCounters(f.settings, User, Isp, {}).ok());
    // Read from the store directly with a marker as the default, so that a key never written can
    // be told from one written as 0.
    const QString sentinel = QStringLiteral("absent");
    for (const char *key : {"DayTime", "BillingPeriodTime", "ElapsedDayTime"})
        QCOMPARE(
            f.store.GetValue(SettingsBase::pairSection(User, Isp), QLatin1String(key), sentinel),
            sentinel);
    for (const char *key : {"TotalDayTime", "TotalBillingPeriodTime"})
        QCOMPARE(f.store.GetValue(SettingsBase::ispSection(Isp), QLatin1String(key), sentinel),
                 sentinel);
}

// A reset takes the cleared time out of whatever contains it. Resetting the day removes 600 from
// the period (5000 to 4400), the day total (900 to 300) and the period total (8000 to 7400).
void tst_PairEdits::resetCounters_data()
{
    QTest::addColumn<bool>("day");
    QTest::addColumn<bool>("month");
    QTest::addColumn<Counters>("after");
    QTest::addColumn<qint32>("maxMonth");
    // From DayTime 600, BillingPeriodTime 5000, TotalDayTime 900, TotalBillingPeriodTime 8000,
    // DayNbConnect 2, BillingPeriodNbConnect 3, both flags 1; no day limit.
    QTest::newRow("day") << true << false << Counters{0, 4400, 300, 7400, 0, 3, 0, 1} << -1;
    // The period falls to 4400, below the limit of 4500, so the month flag clears although only
    // the day is reset. With the limit at 4400 in the next row, the flag stays.
    QTest::newRow("day takes the period under its limit: the month flag clears")
        << true << false << Counters{0, 4400, 300, 7400, 0, 3, 0, 0} << 4500;
    QTest::newRow("day leaves the period at its limit: the month flag stays")
        << true << false << Counters{0, 4400, 300, 7400, 0, 3, 0, 1} << 4400;
    // Only the period counter and its total drop, 8000 - 5000 = 3000. The day keeps its time,
    // count, total and flag.
    QTest::newRow("month") << false << true << Counters{600, 0, 900, 3000, 2, 0, 1, 0} << -1;
    // The period's 5000 already includes the day's 600, so the period total is 8000 - 5000 = 3000.
    // Taking off both would give 2400.
    QTest::newRow("both: the period time comes off its total once")
        << true << true << Counters{0, 0, 300, 3000, 0, 0, 0, 0} << -1;
    QTest::newRow("neither") << false << false << Counters{600, 5000, 900, 8000, 2, 3, 1, 1} << -1;
}

void tst_PairEdits::resetCounters()
{
    QFETCH(bool, day);
    QFETCH(bool, month);
    QFETCH(Counters, after);
    QFETCH(qint32, maxMonth);
    EngineFixture f;
    store(f, {600, 5000, 900, 8000, 2, 3, 1, 1});
    f.settings.SetMaxBillingPeriodTime(User, Isp, maxMonth);
    const Outcome outcome = ResetCounters(f.settings, User, Isp, day, month);
    QVERIFY2(outcome.ok(), qPrintable(outcome.problem()));
    compareCounters(stored(f), after);
}

// The values of the last day, period and session are history and must outlive a reset of the
// current ones. Each gets a different number, so a value written under the wrong key would show.
void tst_PairEdits::resetLeavesTheLastValues()
{
    EngineFixture f;
    store(f, {600, 5000, 900, 8000, 2, 3, 1, 1});
    f.settings.SetLastDayTime(User, Isp, 11);
    f.settings.SetLastBillingPeriodTime(User, Isp, 12);
    f.settings.SetLastDayNbConnect(User, Isp, 13);
    f.settings.SetLastBillingPeriodNbConnect(User, Isp, 14);
    f.settings.SetLastSessionTime(User, Isp, 15);
    f.settings.SetLastTotalDayTime(Isp, 16);
    f.settings.SetLastTotalBillingPeriodTime(Isp, 17);
    QVERIFY(ResetCounters(f.settings, User, Isp, true, true).ok());
    QCOMPARE(f.pair(&Settings::GetLastDayTime, User, Isp), 11);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, User, Isp), 12);
    QCOMPARE(f.pair(&Settings::GetLastDayNbConnect, User, Isp), 13);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodNbConnect, User, Isp), 14);
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, User, Isp), 15);
    QCOMPARE(f.isp(&Settings::GetLastTotalDayTime, Isp), 16);
    QCOMPARE(f.isp(&Settings::GetLastTotalBillingPeriodTime, Isp), 17);
}

// The pair has no counters stored, so there is nothing to take off: the ISP totals keep their 900
// and 8000, and no missing value makes the reset fail.
void tst_PairEdits::resetOfANeverTimedPair()
{
    EngineFixture f;
    f.settings.SetTotalDayTime(Isp, 900);
    f.settings.SetTotalBillingPeriodTime(Isp, 8000);
    QVERIFY(ResetCounters(f.settings, User, Isp, true, true).ok());
    compareCounters(stored(f), {0, 0, 900, 8000, 0, 0, 0, 0});
}

// Each row spoils one value that the edit has to read, either in the section of the pair or in
// that of the ISP.
void tst_PairEdits::anUnreadableValueStoresNothingAtAll_data()
{
    QTest::addColumn<int>("edit"); // 0 adjust, 1 reset
    QTest::addColumn<bool>("ofIsp");
    QTest::addColumn<QString>("key");
    QTest::newRow("adjust: period total") << 0 << true << "TotalBillingPeriodTime";
    QTest::newRow("adjust: day limit") << 0 << false << "MaxDayTime";
    QTest::newRow("reset: period counter") << 1 << false << "BillingPeriodTime";
    QTest::newRow("reset: period total") << 1 << true << "TotalBillingPeriodTime";
}

void tst_PairEdits::anUnreadableValueStoresNothingAtAll()
{
    QFETCH(int, edit);
    QFETCH(bool, ofIsp);
    QFETCH(QString, key);
    EngineFixture f;
    store(f, {600, 5000, 900, 8000, 2, 3, 1, 1});
    // Taken while all values can still be read, for the comparison at the end.
    const Counters before = stored(f);
    const QString section =
        ofIsp ? SettingsBase::ispSection(Isp) : SettingsBase::pairSection(User, Isp);
    // The old text is kept so that it can be put back. store() writes no MaxDayTime, so that row
    // falls back to -1, meaning no limit.
    const QString previous =
        f.store.GetValue(section, key, QStringLiteral("-1")).value_or(QString());
    // Goes past the typed setters, which could not store a text that is not a number.
    QVERIFY(f.store.PutValue(section, key, QStringLiteral("twelve")));

    const Outcome outcome = edit == 0 ? AdjustCounters(f.settings, User, Isp, {100, 200})
                                      : ResetCounters(f.settings, User, Isp, true, true);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.problem().contains(key), qPrintable(outcome.problem()));
    // The steps before the unreadable value are undone with it.
    QCOMPARE(f.store.GetValue(section, key, QString()), QStringLiteral("twelve"));
    // The spoiled value has to be readable again before stored() can read the counters. Any
    // difference then left from the snapshot was made by the failed edit.
    QVERIFY(f.store.PutValue(section, key, previous));
    compareCounters(stored(f), before);
}

// The names the tables give in their messages are the keys their setters store under, for
// the pair's, the ISP's and the program's own values.
void tst_PairEdits::tableKeysAreTheStoredNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("section"); // 0 the pair, 1 the ISP, 2 Setup
    // The entry serves both as the row's name and as the path that the test takes apart: kind,
    // index, field.
    const auto row = [](const char *entry, const char *key, int section) {
        QTest::newRow(entry) << QString::fromLatin1(entry) << QString::fromLatin1(key) << section;
    };
    row("limit 0 max", "MaxSessionTime", 0);
    row("limit 1 max", "MaxDayTime", 0);
    row("limit 2 max", "MaxBillingPeriodTime", 0);
    row("limit 1 elapsed", "ElapsedDayTime", 0);
    row("limit 2 elapsed", "ElapsedBillingPeriodTime", 0);
    row("limit 0 warning", "SessionWarning", 2);
    row("limit 1 warning", "DayWarning", 2);
    row("limit 2 warning", "BillingPeriodWarning", 2);
    row("period 0 time", "DayTime", 0);
    row("period 0 last time", "LastDayTime", 0);
    row("period 0 count", "DayNbConnect", 0);
    row("period 0 last count", "LastDayNbConnect", 0);
    row("period 0 total", "TotalDayTime", 1);
    row("period 0 last total", "LastTotalDayTime", 1);
    row("period 0 elapsed", "ElapsedDayTime", 0);
    row("period 1 time", "BillingPeriodTime", 0);
    row("period 1 last time", "LastBillingPeriodTime", 0);
    row("period 1 count", "BillingPeriodNbConnect", 0);
    row("period 1 last count", "LastBillingPeriodNbConnect", 0);
    row("period 1 total", "TotalBillingPeriodTime", 1);
    row("period 1 last total", "LastTotalBillingPeriodTime", 1);
    row("period 1 elapsed", "ElapsedBillingPeriodTime", 0);
}

void tst_PairEdits::tableKeysAreTheStoredNames()
{
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(int, section);
    EngineFixture f;
    // "period 1 last count" gives the kind "period", the index 1 and the field "last count"; the
    // words after the index are joined again because a field may have two.
    const QStringList words = entry.split(QLatin1Char(' '));
    const size_t index = words.at(1).toUInt();
    const QString field = words.mid(2).join(QLatin1Char(' '));
    const char *name = nullptr;
    // Hides the helper stored() inside this test; here it holds whether the setter reported
    // success.
    bool stored = false;
    const qint32 value = 4321;
    if (words.first() == QLatin1String("limit")) {
        const LimitKeys &limit = Limits.at(index);
        if (field == QLatin1String("max")) {
            name = limit.maxKey;
            stored = (f.settings.*limit.setMax)(User, Isp, value);
        } else if (field == QLatin1String("elapsed")) {
            // The period is reached through a pointer that is not checked, so a row for "elapsed"
            // must name a limit that has one. The table uses limits 1 and 2 only.
            name = limit.period->elapsed.key;
            stored = (f.settings.*limit.period->elapsed.set)(User, Isp, value);
        } else {
            name = limit.warningKey;
            // Warnings are set as text, so the number is converted first; the final comparison
            // then works the same way for all rows.
            stored = (f.settings.*limit.setWarningText)(QString::number(value));
        }
    } else {
        const PeriodKeys &period = Periods.at(index);
        // Exactly one of these two is set below, depending on whether the entry belongs to the
        // pair or to the ISP. A field name not matched by an earlier branch ends up as the last
        // total.
        const PeriodKeys::PairKey *pairKey = nullptr;
        const PeriodKeys::IspKey *ispKey = nullptr;
        if (field == QLatin1String("time"))
            pairKey = &period.time.current;
        else if (field == QLatin1String("last time"))
            pairKey = &period.time.last;
        else if (field == QLatin1String("count"))
            pairKey = &period.count.current;
        else if (field == QLatin1String("last count"))
            pairKey = &period.count.last;
        else if (field == QLatin1String("elapsed"))
            pairKey = &period.elapsed;
        else if (field == QLatin1String("total"))
            ispKey = &period.total.current;
        else
            ispKey = &period.total.last;
        if (pairKey) {
            name = pairKey->key;
            stored = (f.settings.*pairKey->set)(User, Isp, value);
            // The getter in the table must read what its setter wrote, so a pair of functions that
            // do not belong together fails here.
            QCOMPARE((f.settings.*pairKey->get)(User, Isp), std::optional<qint32>(value));
        } else {
            name = ispKey->key;
            stored = (f.settings.*ispKey->set)(Isp, value);
            QCOMPARE((f.settings.*ispKey->get)(Isp), std::optional<qint32>(value));
        }
    }
    QVERIFY(stored);
    // Two separate checks: the name in the table is the expected one, and further down the store
    // holds the value under that same name. Together they keep the names in messages true to the
    // stored keys.
    QCOMPARE(QString::fromLatin1(name), key);
    const QString where = section == 0   ? SettingsBase::pairSection(User, Isp)
                          : section == 1 ? SettingsBase::ispSection(Isp)
                                         : QStringLiteral("Setup");
    QCOMPARE(f.store.GetValue(where, key, QString()), QString::number(value));
}

void tst_PairEdits::countersBusyWhileTheirIspIsTimed_data()
{
    QTest::addColumn<bool>("timing");
    QTest::addColumn<QString>("timedIsp");
    QTest::addColumn<bool>("busy");
    QTest::newRow("nothing timed") << false << QString() << false;
    QTest::newRow("this ISP timed") << true << Isp << true;
    QTest::newRow("another ISP timed") << true << QStringLiteral("Other") << false;
    // Having a current ISP is not enough: without active timing its counters are free to edit.
    QTest::newRow("connected, not timed") << false << Isp << false;
}

void tst_PairEdits::countersBusyWhileTheirIspIsTimed()
{
    QFETCH(bool, timing);
    QFETCH(QString, timedIsp);
    QFETCH(bool, busy);
    EngineState state;
    state.TimingActive = timing;
    state.CurrentIsp = timedIsp;
    // CountersFree() succeeds when the counters may be edited, so busy is the opposite of ok().
    // When it refuses, the message must name the ISP.
    const Outcome free = CountersFree(state, Isp);
    QCOMPARE(!free.ok(), busy);
    if (busy)
        QVERIFY(free.problem().contains(Isp));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_PairEdits)
#include "tst_pairedits.moc"
