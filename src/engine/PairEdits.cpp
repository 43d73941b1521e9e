#include "engine/PairEdits.h"

#include "base/ByteFormat.h"
#include "engine/EngineState.h"
#include "settings/LimitKeys.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Counters and totals are sums of seconds: none can be below 0. A total that an edit would take
// below 0 was already smaller than the counter taken off it; 0 is then the nearest true value.
qint32 counterSum(qint32 value, qint64 change)
{
    const qint64 sum = qint64(value) + change;
    if (sum < 0)
        return 0;
    if (sum > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(sum);
}

// One edit's reads and writes inside one transaction. The first read or write that fails
// stops the edit; nothing of it is committed then.
class PairEdit
{
public:
    using PairGetter = std::optional<qint32> (Settings::*)(const QString &, const QString &) const;
    using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);
    using IspGetter = std::optional<qint32> (Settings::*)(const QString &) const;
    using IspSetter = bool (Settings::*)(const QString &, qint32);

    PairEdit(Settings &settings, const QString &user, const QString &isp)
        : m_settings(settings), m_user(user), m_isp(isp), m_transaction(settings.store())
    {
    }

    qint32 pair(PairGetter get, const char *key)
    {
        if (!m_problem.isEmpty())
            return 0;
        if (const std::optional<qint32> v = (m_settings.*get)(m_user, m_isp))
            return *v;
        fail(key, true, false);
        return 0;
    }
    qint32 isp(IspGetter get, const char *key)
    {
        if (!m_problem.isEmpty())
            return 0;
        if (const std::optional<qint32> v = (m_settings.*get)(m_isp))
            return *v;
        fail(key, false, false);
        return 0;
    }
    void setPair(PairSetter set, const char *key, qint32 value)
    {
        if (m_problem.isEmpty() && !(m_settings.*set)(m_user, m_isp, value))
            fail(key, true, true);
    }
    // A 64-bit value; false once the edit failed.
    bool setPair64(PeriodKeys::PairSetterOf<qint64> set, const char *key, qint64 value)
    {
        if (m_problem.isEmpty() && !(m_settings.*set)(m_user, m_isp, value))
            fail(key, true, true);
        return m_problem.isEmpty();
    }
    void setIsp(IspSetter set, const char *key, qint32 value)
    {
        if (m_problem.isEmpty() && !(m_settings.*set)(m_isp, value))
            fail(key, false, true);
    }
    void addToIsp(IspGetter get, IspSetter set, const char *key, qint64 change)
    {
        const qint32 value = isp(get, key);
        setIsp(set, key, counterSum(value, change));
    }
    void addToPair(PairGetter get, PairSetter set, const char *key, qint64 change)
    {
        const qint32 value = pair(get, key);
        setPair(set, key, counterSum(value, change));
    }

    // The same, through a key of the periods' table.
    qint32 pair(const PeriodKeys::PairKey &key) { return pair(key.get, key.key); }
    void setPair(const PeriodKeys::PairKey &key, qint32 value) { setPair(key.set, key.key, value); }
    void addToPair(const PeriodKeys::PairKey &key, qint64 change)
    {
        addToPair(key.get, key.set, key.key, change);
    }
    void addToIsp(const PeriodKeys::IspKey &key, qint64 change)
    {
        addToIsp(key.get, key.set, key.key, change);
    }

    Outcome finish()
    {
        if (!m_problem.isEmpty())
            return Outcome::Failed(m_problem);
        if (!m_transaction.commit())
            return Outcome::Failed(
                QCoreApplication::translate(
                    "PairEdits", "The settings database did not accept the changes (%1).")
                    .arg(m_settings.store().lastError()));
        return Outcome::Ok();
    }

private:
    void fail(const char *key, bool ofPair, bool writing)
    {
        const QString whose =
            ofPair ? QCoreApplication::translate("PairEdits", "of user %1 on ISP %2")
                         .arg(m_user, m_isp)
                   : QCoreApplication::translate("PairEdits", "of ISP %1").arg(m_isp);
        m_problem = writing
                        ? QCoreApplication::translate("PairEdits", "%1 %2 could not be written: %3")
                              .arg(QLatin1String(key), whose, m_settings.store().lastError())
                        : QCoreApplication::translate(
                              "PairEdits", "The stored %1 %2 is not a number Quorvel can read.")
                              .arg(QLatin1String(key), whose);
    }

    Settings &m_settings;
    const QString &m_user;
    const QString &m_isp;
    SettingsStore::Transaction m_transaction;
    QString m_problem;
};

// The choices of a TimeLimits, in the order of the limits' rows (Limits, VolumeLimits).
const std::array<std::optional<qint32> TimeLimits::*, 3> LimitChoices = {
    &TimeLimits::session, &TimeLimits::day, &TimeLimits::month};
const std::array<std::optional<qint64> TimeLimits::*, 2> VolumeChoices = {&TimeLimits::dayVolume,
                                                                          &TimeLimits::monthVolume};

// The bytes of a period as its volume limit counts them: received + sent; nullopt when either
// cannot be read.
std::optional<qint64> countedVolume(const Settings &settings, const QString &user,
                                    const QString &isp, const PeriodKeys &period)
{
    return VolumeOf((settings.*period.received.current.get)(user, isp),
                    (settings.*period.sent.current.get)(user, isp));
}

// A counter that an edit leaves below its limit clears the limit's flag, so that the limit's
// warning comes again when the limit is reached again. The Day row's change moves the
// billing-period counter too, so both are looked at after the whole edit. Like every value the
// edit reads, a limit that cannot be read stops it.
void clearFlagsUnderLimits(PairEdit &edit)
{
    for (const LimitKeys &limit : Limits) {
        if (!limit.period)
            continue;
        const qint32 max = edit.pair(limit.max, limit.maxKey);
        if (max >= 0 && edit.pair(limit.period->time.current) < max)
            edit.setPair(limit.period->elapsed, 0);
    }
}

} // namespace

std::optional<HmsParts> SplitSeconds(qint32 seconds, int maxHours)
{
    if (seconds < 0 || qint64(seconds) > qint64(maxHours) * 3600 + 3599)
        return std::nullopt;
    return HmsParts{seconds / 3600, seconds / 60 % 60, seconds % 60};
}

Outcome SaveTimeLimits(Settings &settings, const QString &user, const QString &isp,
                       const TimeLimits &limits)
{
    for (const std::optional<qint64> TimeLimits::*choice : VolumeChoices) {
        if (limits.*choice && *(limits.*choice) <= 0)
            return Outcome::Failed(QCoreApplication::translate(
                "PairEdits", "A volume limit must be more than 0 bytes."));
    }
    PairEdit edit(settings, user, isp);
    for (size_t row = 0; row < Limits.size(); ++row) {
        const LimitKeys &limit = Limits[row];
        const std::optional<qint32> &choice = limits.*LimitChoices[row];
        const qint32 max = choice ? *choice : -1;
        edit.setPair(limit.setMax, limit.maxKey, max);
        // The flag goes back to 0 only when the counter is below the limit just stored, so that
        // the warning comes again once the new limit is reached.
        // A counter that cannot be read is not compared: the tick does not test its limit
        // either, and the flag keeps what it said.
        if (choice && limit.period) {
            const PeriodKeys::PairKey &counterKey = limit.period->time.current;
            const std::optional<qint32> counter = (settings.*counterKey.get)(user, isp);
            if (counter && *counter < max)
                edit.setPair(limit.period->*limit.flag, 0);
        }
    }
    for (size_t row = 0; row < VolumeLimits.size(); ++row) {
        const VolumeLimitKeys &limit = VolumeLimits[row];
        const std::optional<qint64> &choice = limits.*VolumeChoices[row];
        if (!edit.setPair64(limit.setMax, limit.maxKey, choice ? *choice : -1))
            break;
        if (choice) {
            const std::optional<qint64> counted = countedVolume(settings, user, isp, *limit.period);
            if (counted && *counted < *choice)
                edit.setPair(limit.period->*limit.flag, 0);
        }
    }
    return edit.finish();
}

VolumeAmount ShownVolume(qint64 bytes)
{
    if (bytes > 0 && bytes % BytesPerUnit(VolumeUnit::GB) == 0)
        return {double(bytes / BytesPerUnit(VolumeUnit::GB)), VolumeUnit::GB};
    return {double(bytes) / double(BytesPerUnit(VolumeUnit::MB)), VolumeUnit::MB};
}

Result<qint64> VolumeBytes(double amount, VolumeUnit unit)
{
    if (!(amount > 0))
        return Result<qint64>::Failed(QCoreApplication::translate(
            "PairEdits", "A volume limit must be more than 0. Enter a number of MB or GB."));
    const double bytes = std::round(amount * double(BytesPerUnit(unit)));
    // 2^63 is the first double past the largest count.
    if (!(bytes < 9223372036854775808.0))
        return Result<qint64>::Failed(
            QCoreApplication::translate("PairEdits",
                                        "A volume limit can be at most %1 GB. Enter a smaller "
                                        "number.")
                .arg(std::numeric_limits<qint64>::max() / BytesPerUnit(VolumeUnit::GB)));
    if (bytes < 1)
        return Result<qint64>::Failed(QCoreApplication::translate(
            "PairEdits", "A volume limit must be at least 1 byte. Enter a larger number."));
    return static_cast<qint64>(bytes);
}

Outcome AdjustCounters(Settings &settings, const QString &user, const QString &isp,
                       const CounterAdjustment &adjustment)
{
    PairEdit edit(settings, user, isp);
    const PeriodKeys &day = PeriodOf(CountedPeriod::Day);
    const PeriodKeys &period = PeriodOf(CountedPeriod::BillingPeriod);
    const bool dayChanged = adjustment.day && *adjustment.day != 0;
    const bool monthChanged = adjustment.month && *adjustment.month != 0;
    const qint32 periodBefore = monthChanged ? edit.pair(period.time.current) : 0;
    if (dayChanged) {
        const qint32 before = edit.pair(day.time.current);
        const qint32 now = counterSum(before, *adjustment.day);
        const qint64 change = qint64(now) - before;
        edit.addToIsp(day.total.current, change);
        edit.addToIsp(period.total.current, change);
        edit.addToPair(period.time.current, change);
        edit.setPair(day.time.current, now);
    }
    if (monthChanged) {
        const qint32 now = counterSum(periodBefore, *adjustment.month);
        const qint64 change = qint64(now) - edit.pair(period.time.current);
        edit.addToIsp(period.total.current, change);
        edit.setPair(period.time.current, now);
    }
    // A row ticked but left as it opened changes nothing, not even a flag.
    if (dayChanged || monthChanged)
        clearFlagsUnderLimits(edit);
    return edit.finish();
}

Outcome ResetCounters(Settings &settings, const QString &user, const QString &isp, bool day,
                      bool month)
{
    PairEdit edit(settings, user, isp);
    const PeriodKeys &dayKeys = PeriodOf(CountedPeriod::Day);
    const PeriodKeys &periodKeys = PeriodOf(CountedPeriod::BillingPeriod);
    if (day) {
        // The day's time is part of the period's: it is taken off both.
        const qint64 dayTime = edit.pair(dayKeys.time.current);
        edit.addToIsp(dayKeys.total.current, -dayTime);
        edit.addToIsp(periodKeys.total.current, -dayTime);
        edit.addToPair(periodKeys.time.current, -dayTime);
        edit.setPair(dayKeys.time.current, 0);
        edit.setPair(dayKeys.elapsed, 0);
        edit.setPair(dayKeys.count.current, 0);
    }
    if (month) {
        const qint64 periodTime = edit.pair(periodKeys.time.current);
        edit.addToIsp(periodKeys.total.current, -periodTime);
        edit.setPair(periodKeys.time.current, 0);
        edit.setPair(periodKeys.elapsed, 0);
        edit.setPair(periodKeys.count.current, 0);
    }
    clearFlagsUnderLimits(edit);
    return edit.finish();
}

Outcome CountersFree(const EngineState &state, const QString &isp)
{
    if (!state.TimingActive || state.CurrentIsp != isp)
        return Outcome::Ok();
    return Outcome::Failed(
        QCoreApplication::translate("PairEdits",
                                    "A connection through %1 is being timed right now. Change "
                                    "its timers once the connection has ended.")
            .arg(isp));
}
