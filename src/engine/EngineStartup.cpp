// The engine's start-up checks, its crash record of the connection being timed, and the end
// of timing at quit.
#include "engine/Engine.h"

#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "blackbox/LineFormat.h"
#include "engine/ClampToInt32.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"
#include "settings/UserNames.h"

#include <algorithm>
#include <string_view>
#include <utility>

void Engine::BeginStartup()
{
    m_state.Connected = false;
    m_state.NewConnectionPending = true;
    m_state.TimerInCaption = true;
    m_state.LastSeenDate = m_clock.today();
}

void Engine::ShowStartDisplay()
{
    if (m_names.CountUsers() == 1 && m_names.CountIsps() == 1) {
        if (const std::optional<QString> isps = m_settings.GetIspList()) {
            m_state.CurrentUser = SupervisorName;
            m_names.NextName(QString());
            m_state.CurrentIsp = IspNameFromToken(m_names.NextName(*isps));
            m_windows->ShowTimerDigits(FormatHms(0), 0);
            const auto day = m_settings.GetDayTime(m_state.CurrentUser, m_state.CurrentIsp);
            m_windows->ShowTimerDigits(FormatHms(day.value_or(0)), 1);
            const auto period =
                m_settings.GetBillingPeriodTime(m_state.CurrentUser, m_state.CurrentIsp);
            m_windows->ShowTimerDigits(FormatHms(period.value_or(0)), 2);
            return;
        }
    }
    for (int row = 0; row < 3; ++row)
        m_windows->ShowTimerDigits(FormatHms(0), row);
}

bool Engine::CheckLastRun(QSize screenTwips, QSize windowTwips)
{
    // Before any roll: the line belongs to the period in which the connection ran.
    RecoverInterruptedConnection();
    const QDate today = m_clock.today();
    const QString todayText = today.toString(Qt::ISODate);
    const auto centre = [&] {
        m_settings.SetXPos(qRound(screenTwips.width() / 2.0 - windowTwips.width() / 2.0));
        m_settings.SetYPos(qRound(screenTwips.height() / 2.0 - windowTwips.height() / 2.0));
    };

    bool firstRun = false;
    const std::optional<QString> lastExec = m_settings.GetLastExecDate();
    if (lastExec && lastExec->isEmpty()) {
        m_settings.SetLastExecDate(todayText);
        centre();
        m_settings.SetBlackbox(1);
        firstRun = true;
    }

    if (const std::optional<QString> stored = m_settings.GetLastExecDate();
        stored && stored->compare(todayText, Qt::CaseInsensitive) != 0) {
        const QDate lastRun = QDate::fromString(*stored, Qt::ISODate);
        if (lastRun.isValid() && today < lastRun) {
            // The clock is behind the last day rolled: nothing rolls until the date passes it,
            // and that day stays the one rolled, here and in the store.
            m_state.LastSeenDate = lastRun;
        } else {
            // The days missed roll once; a roll that cannot be stored leaves the last run's
            // date, and the tick tries it again. A date the program cannot read tells nothing
            // about the days missed; it is replaced.
            if (lastRun.isValid()) {
                m_state.LastSeenDate = lastRun;
                CheckDayChange();
            }
            if (m_state.LastSeenDate == today)
                m_settings.SetLastExecDate(todayText);
        }
    }

    const std::optional<qint32> tooltip = m_settings.GetTooltip();
    if (!tooltip || *tooltip < 1 || *tooltip > 4)
        m_settings.SetTooltip(1);

    const auto x = m_settings.GetXPos();
    const auto y = m_settings.GetYPos();
    if (!x || !y || *x > screenTwips.width() || *x < 0 || *y > screenTwips.height() || *y < 0)
        centre();

    CheckBillingPeriods();
    return firstRun;
}

// The caption and tooltip for the Tooltip setting: the chosen timer's letter and its value (read
// only when a timer is chosen), or the product's caption.
void Engine::EndTimingForQuit()
{
    m_ending = true;
    // Lines that could not be written yet get their last chance, in their order (their failure
    // was reported when they were written).
    static_cast<void>(m_blackBox.RetryUnwritten());
    // Only a connection that was counted has a line: one still at the question or the login
    // has none, and the previous connection's length must not be logged for it.
    if (!m_state.ConnectionStarted)
        return;
    static_cast<void>(m_blackBox.WriteBlackBoxLine(
        m_state.CurrentUser, m_state.CurrentIsp, m_state.ConnectStartDate, m_state.ConnectStartTime,
        m_clock.timeOfDay(), m_state.SessionSeconds, LineFormat::QuitMark));
    keepHistoryRow(LineFormat::QuitMark);
    PendingCounts::LastSession(m_state.CurrentUser, m_state.CurrentIsp, m_state.SessionSeconds,
                               m_state.SessionReceived, m_state.SessionSent,
                               [this](const auto &count) { m_pending.keep(count); });
    // The record, LastSessionTime and whatever is still unstored, in one commit.
    clearTimedConnection();
    // Written once, whichever of the quit paths (the menu, a signal, the session's end) comes.
    m_state.TimingActive = false;
    m_state.ConnectionStarted = false;
}

// --- the crash record ----------------------------------------------------------------------

namespace {

// Stores a pair's value at once, in the caller's transaction.
struct StoreNow
{
    Settings &settings;
    template <typename Count> void operator()(const Count &count) const
    {
        (settings.*count.set)(count.user, count.isp, count.value);
    }
};

// Which of its period's keys a counter of the live row is.
enum class PeriodKey { Time, Total, Received, Sent, TotalReceived, TotalSent };
constexpr PeriodKey periodKeyOf(const LiveConnection::Counter &counter)
{
    const PeriodKeys &keys = PeriodOf(counter.period);
    const std::string_view key = counter.key;
    if (key == keys.time.current.key)
        return PeriodKey::Time;
    if (key == keys.total.current.key)
        return PeriodKey::Total;
    if (key == keys.received.current.key)
        return PeriodKey::Received;
    if (key == keys.sent.current.key)
        return PeriodKey::Sent;
    if (key == keys.totalReceived.current.key)
        return PeriodKey::TotalReceived;
    return PeriodKey::TotalSent;
}

constexpr bool everyCounterIsAPeriodKey()
{
    for (const LiveConnection::Counter &counter : LiveConnection::Counters) {
        const PeriodKeys &keys = PeriodOf(counter.period);
        if (periodKeyOf(counter) == PeriodKey::TotalSent &&
            std::string_view(counter.key) != keys.totalSent.current.key)
            return false;
    }
    return true;
}
static_assert(everyCounterIsAPeriodKey());

std::optional<qint64> widened(const std::optional<qint32> &value)
{
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

} // namespace

std::optional<qint64> Engine::counterStart(size_t counter) const
{
    const LiveConnection::Counter &c = LiveConnection::Counters[counter];
    const PeriodKeys &keys = PeriodOf(c.period);
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    switch (periodKeyOf(c)) {
    case PeriodKey::Time:
        return widened(
            m_pending.pairValue(keys.time.current.get, keys.time.current.set, user, isp));
    case PeriodKey::Total:
        return widened(m_pending.ispValue(keys.total.current.get, keys.total.current.set, isp));
    case PeriodKey::Received:
        return m_pending.pairValue(keys.received.current.get, keys.received.current.set, user, isp);
    case PeriodKey::Sent:
        return m_pending.pairValue(keys.sent.current.get, keys.sent.current.set, user, isp);
    case PeriodKey::TotalReceived:
        return m_pending.ispValue(keys.totalReceived.current.get, keys.totalReceived.current.set,
                                  isp);
    case PeriodKey::TotalSent:
        return m_pending.ispValue(keys.totalSent.current.get, keys.totalSent.current.set, isp);
    }
    return std::nullopt;
}

void Engine::keepCounter(size_t counter, qint64 value)
{
    const LiveConnection::Counter &c = LiveConnection::Counters[counter];
    const PeriodKeys &keys = PeriodOf(c.period);
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    const auto period = c.period == CountedPeriod::Day ? PendingCounts::Period::Day
                                                       : PendingCounts::Period::BillingPeriod;
    using Count = PendingCounts::Count;
    using Bytes = PendingCounts::BytesCount;
    switch (periodKeyOf(c)) {
    case PeriodKey::Time:
        m_pending.keep(
            Count{keys.time.current.set, nullptr, user, isp, ClampToInt32(value), period});
        return;
    case PeriodKey::Total:
        m_pending.keep(
            Count{nullptr, keys.total.current.set, QString(), isp, ClampToInt32(value), period});
        return;
    case PeriodKey::Received:
        m_pending.keep(Bytes{keys.received.current.set, nullptr, user, isp, value, period});
        return;
    case PeriodKey::Sent:
        m_pending.keep(Bytes{keys.sent.current.set, nullptr, user, isp, value, period});
        return;
    case PeriodKey::TotalReceived:
        m_pending.keep(
            Bytes{nullptr, keys.totalReceived.current.set, QString(), isp, value, period});
        return;
    case PeriodKey::TotalSent:
        m_pending.keep(Bytes{nullptr, keys.totalSent.current.set, QString(), isp, value, period});
        return;
    }
}

// The live row's counters go to the values waiting to be stored (all of them, or a period's),
// where the roll-over and the next commit take them from: so a fold whose commit fails is
// stored later, like any count.
void Engine::foldLive(std::optional<CountedPeriod> period)
{
    const std::optional<LiveConnection> &live = m_settings.store().live();
    if (!live)
        return;
    for (size_t i = 0; i < LiveConnection::Counters.size(); ++i) {
        if (!period || LiveConnection::Counters[i].period == *period)
            keepCounter(i, live->value(i));
    }
}

HistoryRow Engine::HistoryRowOf(const QString &user, const QString &isp, QDate startDate,
                                QTime startTime, const QDateTime &end, qint64 seconds,
                                const QString &mark)
{
    const QDateTime start(startDate, startTime);
    HistoryRow row;
    row.user = user;
    row.isp = isp;
    row.start = start.toSecsSinceEpoch();
    row.end = end.toSecsSinceEpoch();
    row.utcOffset = start.offsetFromUtc();
    row.seconds = seconds;
    row.mark = mark;
    return row;
}

// The row goes with the fold of the connection's counters: the same commit takes both, or both
// wait for the next one.
void Engine::keepHistoryRow(const QString &mark)
{
    const std::optional<LiveConnection> &live = m_settings.store().live();
    if (!live)
        return;
    HistoryRow row = HistoryRowOf(
        m_state.CurrentUser, m_state.CurrentIsp, QDate::fromString(live->startDate, Qt::ISODate),
        QTime::fromString(live->startTime, QStringLiteral("HH:mm:ss")),
        QDateTime(m_clock.today(), m_clock.timeOfDay()), m_state.SessionSeconds, mark);
    row.bytesReceived = live->bytes(LiveConnection::Amount::Received);
    row.bytesSent = live->bytes(LiveConnection::Amount::Sent);
    m_pending.appendHistory(row);
}

// The live row is folded into the counters and deleted in one commit with whatever of the
// connection the store has not taken yet; until that commit works, they all wait together. So
// the row, while it is there, always matches the seconds stored for the connection.
void Engine::clearTimedConnection()
{
    foldLive(std::nullopt);
    m_settings.store().ForgetLive();
    invalidateOptions();
    m_pending.clearRecord();
    m_pending.store();
}

void Engine::RecoverInterruptedConnection()
{
    Result<std::optional<LiveConnection>> live = m_settings.store().ReadLive();
    // A row that cannot be read stays, for the next start.
    if (live && *live)
        recoverLive(std::move(**live));
    recoverOldRecord();
}

namespace {

struct Interrupted
{
    QString user;
    QString isp;
    QDate date;
    QTime start;
    QTime end; // the last second the program saw the connection
    qint32 seconds;

    bool valid() const { return date.isValid() && start.isValid() && end.isValid(); }
};

// The connection's line is there when the connection ended, or the program quit, while the
// store could not take its last values: no second line then, and the seconds it counted after
// the stored ones are the line's. Otherwise its line is written now, marked "*". The length
// to store, or nullopt when the line could not be written (it is kept and tried again by the
// tick; the record stays, for a start that finds the line written and writes no other).
std::optional<qint32> logInterrupted(BlackBox &blackBox, const Interrupted &c)
{
    if (const std::optional<qint32> logged =
            blackBox.LoggedConnection(c.user, c.isp, c.date, c.start, c.seconds))
        return logged;
    if (!blackBox.WriteBlackBoxLine(c.user, c.isp, c.date, c.start, c.end, c.seconds,
                                    LineFormat::QuitMark))
        return std::nullopt;
    return c.seconds;
}

// The record an earlier version kept in Setup while it timed a connection.
constexpr const char *OldRecordKeys[] = {"TimedUser",  "TimedIsp", "TimedDate",
                                         "TimedStart", "TimedEnd", "TimedSeconds"};

} // namespace

void Engine::recoverLive(LiveConnection row)
{
    const qint32 seconds =
        ClampToInt32(row.counts.amounts[static_cast<size_t>(LiveConnection::Amount::Seconds)]);
    const Interrupted c{row.user,
                        IspNameFromToken(row.ispToken),
                        QDate::fromString(row.startDate, Qt::ISODate),
                        QTime::fromString(row.startTime, QStringLiteral("HH:mm:ss")),
                        QTime(0, 0).addSecs(row.counts.lastTick),
                        seconds};
    SettingsStore &store = m_settings.store();
    SettingsStore::Transaction transaction(store);
    std::optional<qint32> length;
    // A row whose texts cannot be read has no line; its seconds are still counted.
    if (c.valid()) {
        length = logInterrupted(m_blackBox, c);
        if (!length)
            return;
        // Seconds the line counted past the row's are counted in by the fold.
        if (*length > seconds)
            row.counts.amounts[static_cast<size_t>(LiveConnection::Amount::Seconds)] = *length;
    }
    // Its row of the history, unless a commit that left the record behind took it already.
    if (length) {
        // The last tick's time of day, on the day nearest to where the counted seconds end.
        const QDateTime counted = QDateTime(c.date, c.start).addSecs(std::max(*length, 1) - 1);
        QDateTime end(counted.date(), c.end);
        if (const qint64 early = end.secsTo(counted); early > 12 * 3600)
            end = end.addDays(1);
        else if (early < -12 * 3600)
            end = end.addDays(-1);
        HistoryRow history =
            HistoryRowOf(c.user, c.isp, c.date, c.start, end, *length, LineFormat::QuitMark);
        history.bytesReceived = row.bytes(LiveConnection::Amount::Received);
        history.bytesSent = row.bytes(LiveConnection::Amount::Sent);
        const Result<QList<HistoryRow>> stored =
            store.HistoryBetween(history.user, history.isp, history.start, history.start + 1);
        if (!stored)
            return;
        if (stored->isEmpty())
            static_cast<void>(store.AppendHistory(history));
    }
    store.StartLive(row);
    store.FoldLive();
    store.DeleteLive();
    store.ForgetLive();
    if (length)
        PendingCounts::LastSession(
            c.user, c.isp, *length, row.bytes(LiveConnection::Amount::Received).value_or(-1),
            row.bytes(LiveConnection::Amount::Sent).value_or(-1), StoreNow{m_settings});
    transaction.commit();
}

// Read once, at the first start of this version, and then dropped.
void Engine::recoverOldRecord()
{
    SettingsStore &store = m_settings.store();
    const QString setup = QStringLiteral("Setup");
    const auto text = [&](const char *key) {
        return store.GetValue(setup, QLatin1String(key), QString()).value_or(QString());
    };
    const QString user = text("TimedUser");
    if (user.isEmpty())
        return;
    const Interrupted c{user,
                        IspNameFromToken(text("TimedIsp")),
                        QDate::fromString(text("TimedDate"), Qt::ISODate),
                        QTime::fromString(text("TimedStart"), QStringLiteral("HH:mm:ss")),
                        QTime::fromString(text("TimedEnd"), QStringLiteral("HH:mm:ss")),
                        SettingsBase::parseInt(text("TimedSeconds")).value_or(-1)};
    SettingsStore::Transaction transaction(store);
    if (c.valid() && c.seconds >= 0) {
        const std::optional<qint32> length = logInterrupted(m_blackBox, c);
        if (!length)
            return;
        // This version keeps the counters in the record's stead: the seconds the line has past
        // the record's go to them.
        if (const qint64 unstored = qint64(*length) - c.seconds; unstored > 0) {
            for (const PeriodKeys &period : Periods) {
                if (const std::optional<qint32> v =
                        (m_settings.*period.time.current.get)(c.user, c.isp))
                    (m_settings.*period.time.current.set)(c.user, c.isp,
                                                          ClampToInt32(*v + unstored));
                if (const std::optional<qint32> v = (m_settings.*period.total.current.get)(c.isp))
                    (m_settings.*period.total.current.set)(c.isp, ClampToInt32(*v + unstored));
            }
        }
        // The record kept no bytes.
        PendingCounts::LastSession(c.user, c.isp, *length, -1, -1, StoreNow{m_settings});
    }
    for (const char *key : OldRecordKeys)
        store.DeleteValue(setup, QLatin1String(key));
    transaction.commit();
}
