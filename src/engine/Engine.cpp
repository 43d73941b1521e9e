#include "engine/Engine.h"

#include "base/BillingPeriods.h"
#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "base/IspName.h"
#include "base/TrimTrailing.h"
#include "blackbox/BlackBox.h"
#include "engine/AccessRule.h"
#include "platform/ProbeClient.h"
#include "settings/LimitKeys.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"
#include "settings/UserNames.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>

#include <array>

#include <limits>
#include <utility>

namespace {

// Stands in until the ui gives its windows: answers No, shows nothing.
class NoWindows final : public EngineWindows
{
public:
    bool AskTimingQuestion() override { return false; }
    QString LoginAtConnection() override { return NoUserName; }
    void WithdrawConnectionQuestion() override {}
    bool AskBillingDate(const QString &, const QString &) override { return false; }
    void ShowNewPeriodMessage(const QString &) override {}
    void ShowWarning(Warning) override {}
    void ShowLimitNotice(Warning, const QString &) override {}
    void ShowLimitReached(Warning, const QString &) override {}
    void ShowTimerDigits(const QString &, int) override {}
    void SetCaptionAndTooltip(const QString &) override {}
    void SetSetupEnabled(bool) override {}
    void ShowProblem(Problem, const QString &) override {}
};

NoWindows noWindows;

// The timer's interval in seconds: the tick that detects a connection counts as its first second.
constexpr qint64 TickInterval = 1;

const QString ZeroHms = QStringLiteral("000:00:00");

qint32 clampToInt32(qint64 value)
{
    if (value > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (value < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(value);
}

bool sameCalendarMonth(QDate a, QDate b)
{
    return a.year() == b.year() && a.month() == b.month();
}

} // namespace

// Marks a wait on a window during which new firings of the timer must do nothing.
class Engine::WaitGuard
{
public:
    explicit WaitGuard(Engine &engine) : m_engine(engine)
    {
        ++m_engine.m_waitingOnUser;
        m_engine.m_linkGoneWhileWaiting = false;
    }
    ~WaitGuard() { --m_engine.m_waitingOnUser; }
    WaitGuard(const WaitGuard &) = delete;
    WaitGuard &operator=(const WaitGuard &) = delete;

private:
    Engine &m_engine;
};

// What a roll moves: each counter into its "Last" counterpart, then to 0, and the warning flag
// that goes with it back to 0.
Engine::Engine(Settings &settings, NameLists &names, BlackBox &blackBox, Clock &clock,
               ProbeClient &probe)
    : m_settings(settings), m_names(names), m_blackBox(blackBox), m_clock(clock), m_probe(probe),
      m_windows(&noWindows)
{
    // Every writer of a line (the tick, the quit, the login) is heard here.
    m_blackBox.setFailureHandler([this](const QString &why) {
        TellProblem(EngineWindows::Problem::BlackBoxLine, why);
    });
}

Engine::~Engine()
{
    m_blackBox.setFailureHandler(nullptr);
}

void Engine::TellProblem(EngineWindows::Problem cause, const QString &text)
{
    if (m_toldProblems.contains(static_cast<int>(cause)))
        return;
    m_toldProblems.insert(static_cast<int>(cause));
    m_windows->ShowProblem(cause, text);
}

void Engine::checkStoreCommit(bool committed)
{
    if (!committed) {
        TellProblem(EngineWindows::Problem::StoreWrite,
                    QStringLiteral("Couldn't store the connection times: %1 Quorvel goes on "
                                   "timing and stores them as soon as it can.")
                        .arg(m_settings.store().lastError()));
    }
}

void Engine::setWindows(EngineWindows *windows)
{
    m_windows = windows ? windows : &noWindows;
}

QString Engine::NewIspLabel(const QString &isp)
{
    return QCoreApplication::translate("Engine", "You have never used %1 with Quorvel before. "
                                                 "Please select the date when this ISP starts "
                                                 "billing you.")
        .arg(isp);
}

QString Engine::NewPeriodText(const QString &isp)
{
    return QCoreApplication::translate("Engine", "A new billing period for %1 has began").arg(isp);
}

// --- the tick -------------------------------------------------------------------------------

void Engine::tick()
{
    // Once the program is ending no step runs again.
    if (m_ending)
        return;
    // While the timing question or the login waits on the person, a firing only follows the
    // link: nothing is counted before timing is decided (the connection's start is already
    // fixed, so no second is lost), but a link gone meanwhile closes the window unanswered.
    if (waitingOnUser()) {
        if (!m_linkGoneWhileWaiting && !LinkStillUp())
            m_windows->WithdrawConnectionQuestion();
        return;
    }

    probeLine();
    m_blackBox.RetryUnwritten();
    CheckDayChange();
    // The new-period message may have been open while the program began to end.
    if (m_ending)
        return;
    if (!m_state.Connected) {
        const bool wasTimed = m_state.ConnectionStarted;
        endTimedConnection();
        // The caption and tooltip no longer speak of the connection (nor of its time left).
        if (wasTimed)
            RefreshCaptionAndTooltip();
        storeUnstoredCounts();
        return;
    }
    if (!m_state.ConnectionStarted)
        startConnection();

    if (m_state.NewConnectionPending) {
        m_linkGoneWhileWaiting = false;
        const bool timed = decideTiming();
        if (m_ending || m_linkGoneWhileWaiting)
            return;
        if (!timed)
            m_state.TimingActive = false;
        else if (!identifyAndCount())
            return;
    }
    m_state.NewConnectionPending = false;
    if (!m_state.TimingActive)
        return;

    count();
    RefreshCaptionAndTooltip();
    const quint64 serial = m_connectionSerial;
    promptForNewIsp();
    // The connection may have ended, or given way to another, in a firing that came while the
    // prompt was open; or the program began to end.
    if (m_ending || !m_state.TimingActive || serial != m_connectionSerial)
        return;
    showDigitsAndTestLimits();
}

void Engine::probeLine()
{
    QString entry;
    QString address;
    if (m_probe.IsConnectedToInternet(entry, address)) {
        const QString isp = TrimTrailing(entry);
        const QString ip = TrimTrailing(address);
        // Another entry name or address is another connection (one link gave way to another
        // between two ticks, or the line was dialled again): the one being timed ends here, with
        // its line, and the new one starts on this tick with its own counts and start values.
        if (m_state.Connected && !m_state.NewConnectionPending &&
            (isp != m_state.CurrentIsp || ip != m_state.CurrentIpAddress)) {
            endTimedConnection();
            m_state.TimingActive = false;
            m_state.NewConnectionPending = true;
        }
        m_state.Connected = true;
        m_state.CurrentIsp = isp;
        m_state.CurrentIpAddress = ip;
    } else {
        m_state.Connected = false;
        m_state.NewConnectionPending = true;
        const QString why = m_probe.unavailableReason();
        if (!why.isEmpty())
            TellProblem(EngineWindows::Problem::ProbeLibrary, why);
    }
}

void Engine::startConnection()
{
    // Repeats on every connected tick until timing is confirmed, so an untimed connection keeps
    // moving its start and a timed one starts at the tick that detected it.
    m_state.ConnectStartTime = m_clock.timeOfDay();
    m_state.ConnectStartDate = m_clock.today();
    const qint64 now = m_clock.SecondsSinceStart();
    ++m_connectionSerial;
    m_toldOverLimit.clear();
    m_toldHangUpRefused = false;
    m_state.SessionStartTick = now;
    m_state.DayStartTick = now;
    m_state.PeriodStartTick = now;
    m_state.IspDayStartTick = now;
    m_state.IspPeriodStartTick = now;
}

bool Engine::LinkStillUp()
{
    QString entry;
    QString address;
    const bool same = m_probe.IsConnectedToInternet(entry, address) &&
                      TrimTrailing(entry) == m_state.CurrentIsp &&
                      TrimTrailing(address) == m_state.CurrentIpAddress;
    // Seen gone while a window of the connection's first tick waits: that tick gives up when
    // the window returns, and the connection is new again for the next firing.
    if (!same && waitingOnUser() && !m_linkGoneWhileWaiting) {
        m_linkGoneWhileWaiting = true;
        m_state.Connected = false;
        m_state.NewConnectionPending = true;
        m_state.TimingActive = false;
    }
    return same;
}

bool Engine::decideTiming()
{
    const std::optional<qint32> ask = m_settings.GetAskBeforeTiming();
    if (ask && *ask == 1) {
        bool yes = false;
        {
            WaitGuard wait(*this);
            yes = m_windows->AskTimingQuestion();
        }
        if (!yes || m_linkGoneWhileWaiting)
            return false;
    }
    m_state.TimingActive = true;
    return true;
}

bool Engine::identifyAndCount()
{
    if (!LoginRequired(m_names)) {
        m_state.CurrentUser = SupervisorName;
    } else {
        QString user;
        {
            WaitGuard wait(*this);
            user = m_windows->LoginAtConnection();
            // A login given just as the link went (between two firings) counts nothing either.
            if (!m_ending && !m_linkGoneWhileWaiting && user != NoUserName)
                LinkStillUp();
        }
        // The program began to end while the login was open, or the link went before anyone
        // was let in: nothing is charged or counted.
        if (m_ending || m_linkGoneWhileWaiting) {
            m_state.TimingActive = false;
            return false;
        }
        m_state.CurrentUser = user;
        if (user == NoUserName) {
            // Refused: the connection is new again on its next tick, and nothing is being timed
            // meanwhile (a quit must not log it).
            m_state.TimingActive = false;
            return false;
        }
    }

    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    {
        SettingsStore::Transaction transaction(m_settings.store());
        // Each count goes up from the value it must have: the stored one, or one that is still
        // waiting to be stored.
        const auto countUp = [&](PairGetter get, PairSetter set, CountPeriod period) {
            for (UnstoredCount &waiting : m_unstored) {
                if (waiting.set == set && waiting.user == user && waiting.isp == isp) {
                    waiting.value = clampToInt32(qint64(waiting.value) + 1);
                    return;
                }
            }
            if (const auto n = (m_settings.*get)(user, isp))
                m_unstored.append({set, nullptr, user, isp, clampToInt32(qint64(*n) + 1), period});
        };
        countUp(&Settings::GetDayNbConnect, &Settings::SetDayNbConnect, CountPeriod::Day);
        countUp(&Settings::GetBillingPeriodNbConnect, &Settings::SetBillingPeriodNbConnect,
                CountPeriod::BillingPeriod);
        // The previous session's length goes to the pair whose session it was.
        if (m_lastSessionPending && m_state.SessionSeconds > 0)
            m_unstored.append({&Settings::SetLastSessionTime, nullptr, m_lastSessionUser,
                               m_lastSessionIsp, m_state.SessionSeconds, CountPeriod::None});
        m_lastSessionPending = false;
        const bool written = writeUnstoredCounts();
        const bool committed = transaction.commit();
        if (written && committed)
            forgetUnstored();
        checkStoreCommit(committed);
    }
    m_windows->SetSetupEnabled(false);
    m_state.ConnectionStarted = true;

    // The seconds of an earlier connection that the store did not take yet are counted in.
    if (const auto v = currentPairValue(&Settings::GetDayTime, &Settings::SetDayTime, user, isp))
        m_state.DayTimeAtStart = *v;
    if (const auto v = currentPairValue(&Settings::GetBillingPeriodTime,
                                        &Settings::SetBillingPeriodTime, user, isp))
        m_state.PeriodTimeAtStart = *v;
    if (const auto v =
            currentIspValue(&Settings::GetTotalDayTime, &Settings::SetTotalDayTime, isp))
        m_state.IspDayTotalAtStart = *v;
    if (const auto v = currentIspValue(&Settings::GetTotalBillingPeriodTime,
                                       &Settings::SetTotalBillingPeriodTime, isp))
        m_state.IspPeriodTotalAtStart = *v;
    return true;
}

void Engine::count()
{
    // One clock reading for all four values, so that they agree to the second.
    const qint64 now = m_clock.SecondsSinceStart();
    m_state.SessionSeconds = clampToInt32(now - m_state.SessionStartTick + TickInterval);
    m_state.DaySeconds = clampToInt32(now - m_state.DayStartTick + TickInterval);
    m_state.PeriodSeconds = clampToInt32(now - m_state.PeriodStartTick + TickInterval);

    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    // One durable commit a second for the four stores, what the connection's line needs should
    // the program stop without its quit path, and counts still waiting to be stored.
    const qint32 periodTime =
        clampToInt32(qint64(m_state.PeriodTimeAtStart) + m_state.PeriodSeconds);
    const qint32 periodTotal = clampToInt32(m_state.IspPeriodTotalAtStart + now -
                                            m_state.IspPeriodStartTick + TickInterval);
    const qint32 dayTime = clampToInt32(qint64(m_state.DayTimeAtStart) + m_state.DaySeconds);
    const qint32 dayTotal =
        clampToInt32(m_state.IspDayTotalAtStart + now - m_state.IspDayStartTick + TickInterval);
    SettingsStore::Transaction transaction(m_settings.store());
    const bool countsWritten = writeUnstoredCounts();
    storeTimedConnection();
    m_settings.SetBillingPeriodTime(user, isp, periodTime);
    m_settings.SetTotalBillingPeriodTime(isp, periodTotal);
    m_settings.SetDayTime(user, isp, dayTime);
    m_settings.SetTotalDayTime(isp, dayTotal);
    const bool committed = transaction.commit();
    if (countsWritten && committed) {
        forgetUnstored();
    } else if (!committed) {
        // Kept like the counts, so that they are stored even once the connection has ended.
        keepUnstored({&Settings::SetBillingPeriodTime, nullptr, user, isp, periodTime,
                      CountPeriod::BillingPeriod});
        keepUnstored({nullptr, &Settings::SetTotalBillingPeriodTime, QString(), isp, periodTotal,
                      CountPeriod::BillingPeriod});
        keepUnstored({&Settings::SetDayTime, nullptr, user, isp, dayTime, CountPeriod::Day});
        keepUnstored({nullptr, &Settings::SetTotalDayTime, QString(), isp, dayTotal,
                      CountPeriod::Day});
    }
    checkStoreCommit(committed);
}

bool Engine::writeUnstoredCounts()
{
    bool written = true;
    for (const UnstoredCount &count : std::as_const(m_unstored)) {
        const bool stored = count.set
                                ? (m_settings.*count.set)(count.user, count.isp, count.value)
                                : (m_settings.*count.ispSet)(count.isp, count.value);
        written = stored && written;
    }
    if (m_clearTimedPending)
        written = m_settings.SetTimedUser(QString()) && written;
    return written;
}

void Engine::storeUnstoredCounts()
{
    if (m_unstored.isEmpty() && !m_clearTimedPending)
        return;
    SettingsStore::Transaction transaction(m_settings.store());
    const bool written = writeUnstoredCounts();
    // Kept until a commit takes them all: storing a value twice does no harm.
    if (transaction.commit() && written)
        forgetUnstored();
}

void Engine::forgetUnstored()
{
    m_unstored.clear();
    m_clearTimedPending = false;
}

std::optional<qint32> Engine::unstoredValue(PairSetter set, IspSetter ispSet, const QString &user,
                                            const QString &isp) const
{
    for (const UnstoredCount &count : m_unstored) {
        if (count.set == set && count.ispSet == ispSet && count.isp == isp &&
            (!set || count.user == user))
            return count.value;
    }
    return std::nullopt;
}

void Engine::keepUnstored(const UnstoredCount &count)
{
    for (UnstoredCount &waiting : m_unstored) {
        if (waiting.set == count.set && waiting.ispSet == count.ispSet &&
            waiting.isp == count.isp && (!count.set || waiting.user == count.user)) {
            waiting = count;
            return;
        }
    }
    m_unstored.append(count);
}

std::optional<qint32> Engine::currentPairValue(PairGetter get, PairSetter set, const QString &user,
                                               const QString &isp) const
{
    if (const std::optional<qint32> waiting = unstoredValue(set, nullptr, user, isp))
        return waiting;
    return (m_settings.*get)(user, isp);
}

std::optional<qint32> Engine::currentIspValue(IspGetter get, IspSetter set,
                                              const QString &isp) const
{
    if (const std::optional<qint32> waiting = unstoredValue(nullptr, set, QString(), isp))
        return waiting;
    return (m_settings.*get)(isp);
}

void Engine::storeTimedConnection()
{
    m_settings.SetTimedUser(m_state.CurrentUser);
    m_settings.SetTimedIsp(IspToken(m_state.CurrentIsp));
    m_settings.SetTimedDate(m_state.ConnectStartDate.toString(Qt::ISODate));
    m_settings.SetTimedStart(m_state.ConnectStartTime.toString(QStringLiteral("HH:mm:ss")));
    m_settings.SetTimedEnd(m_clock.timeOfDay().toString(QStringLiteral("HH:mm:ss")));
    m_settings.SetTimedSeconds(m_state.SessionSeconds);
}

// The crash record goes in one commit with whatever of the connection the store has not taken
// yet; until that commit works, both wait together. So the record, while it is there, always
// matches the seconds stored for the connection.
void Engine::clearTimedConnection()
{
    m_clearTimedPending = true;
    storeUnstoredCounts();
}

void Engine::RecoverInterruptedConnection()
{
    const std::optional<QString> user = m_settings.GetTimedUser();
    if (!user || user->isEmpty())
        return;
    const QString isp = IspNameFromToken(m_settings.GetTimedIsp().value_or(QString()));
    const QDate date = QDate::fromString(m_settings.GetTimedDate().value_or(QString()), Qt::ISODate);
    const QTime start =
        QTime::fromString(m_settings.GetTimedStart().value_or(QString()), QStringLiteral("HH:mm:ss"));
    // The end is the last second the program saw the connection.
    const QTime end =
        QTime::fromString(m_settings.GetTimedEnd().value_or(QString()), QStringLiteral("HH:mm:ss"));
    const std::optional<qint32> seconds = m_settings.GetTimedSeconds();
    if (!date.isValid() || !start.isValid() || !end.isValid() || !seconds) {
        m_settings.SetTimedUser(QString());
        return;
    }
    SettingsStore::Transaction transaction(m_settings.store());
    qint32 length = *seconds;
    // The connection's line is there when the connection ended, or the program quit, while
    // the store could not take its last values: no second line then, and the seconds it
    // counted after the record's are stored now, from the line.
    if (const std::optional<qint32> logged =
            m_blackBox.LoggedConnection(*user, isp, date, start, *seconds)) {
        const qint64 unstored = qint64(*logged) - *seconds;
        if (unstored > 0) {
            for (const auto &[get, set] :
                 {std::pair{&Settings::GetDayTime, &Settings::SetDayTime},
                  std::pair{&Settings::GetBillingPeriodTime, &Settings::SetBillingPeriodTime}}) {
                if (const std::optional<qint32> v = (m_settings.*get)(*user, isp))
                    (m_settings.*set)(*user, isp, clampToInt32(*v + unstored));
            }
            for (const auto &[get, set] :
                 {std::pair{&Settings::GetTotalDayTime, &Settings::SetTotalDayTime},
                  std::pair{&Settings::GetTotalBillingPeriodTime,
                            &Settings::SetTotalBillingPeriodTime}}) {
                if (const std::optional<qint32> v = (m_settings.*get)(isp))
                    (m_settings.*set)(isp, clampToInt32(*v + unstored));
            }
        }
        length = *logged;
    } else if (!m_blackBox.WriteBlackBoxLine(*user, isp, date, start, end, *seconds,
                                             QStringLiteral("*"))) {
        // Kept and tried again by the tick; the record stays, for a start that finds the line
        // written (and then writes no other) or writes it.
        return;
    }
    if (length > 0)
        m_settings.SetLastSessionTime(*user, isp, length);
    m_settings.SetTimedUser(QString());
    transaction.commit();
}

void Engine::promptForNewIsp()
{
    bool ok = true;
    if (m_state.BillingDateDialogOpen || !m_names.IsNewIsp(m_state.CurrentIsp, &ok) || !ok)
        return;
    m_state.BillingDateDialogOpen = true;
    const QString isp = m_state.CurrentIsp;
    // Firings go on counting while the prompt is open; they only skip the prompt.
    const bool chosen = m_windows->AskBillingDate(isp, NewIspLabel(isp));
    // The list is read afresh: it may have changed while the prompt was open.
    if (chosen && m_names.IsNewIsp(isp, &ok) && ok) {
        if (const std::optional<QString> list = m_settings.GetIspList())
            m_settings.SetIspList(NameLists::Appended(*list, IspToken(isp)));
    }
    m_state.BillingDateDialogOpen = false;
}

void Engine::showDigitsAndTestLimits()
{
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    // The three rows and their limits, each row's counter beside it: the session as counted, the
    // day and the period as stored. A limit without a flag is tested on every tick while it holds.
    std::array<std::optional<qint32>, 3> counters;
    std::array<std::optional<qint32>, 3> maxima;
    // Every limit the connection is at or over, and of those the ones whose window is shown now
    // (the session's on every such tick, the day's and the month's once per day or period).
    QList<EngineWindows::Warning> over;
    QList<EngineWindows::Warning> reached;
    {
        // Reads and the flags' stores share one lock; the windows come after the commit.
        SettingsStore::Transaction transaction(m_settings.store());
        counters = limitCounters();
        for (size_t row = 0; row < Limits.size(); ++row) {
            const LimitKeys &limit = Limits[row];
            const auto warning = static_cast<EngineWindows::Warning>(row);
            const std::optional<qint32> max = maxima[row] = (m_settings.*limit.max)(user, isp);
            if (!max || *max < 0 || !counters[row] || *counters[row] < *max)
                continue;
            over << warning;
            if (limit.period) {
                const PeriodKeys::PairKey &flag = limit.period->elapsed;
                const std::optional<qint32> shown = (m_settings.*flag.get)(user, isp);
                if (!shown || *shown != 0)
                    continue;
                (m_settings.*flag.set)(user, isp, 1);
            }
            reached << warning;
        }
        transaction.commit();
    }

    for (size_t row = 0; row < counters.size(); ++row) {
        if (counters[row])
            m_windows->ShowTimerDigits(FormatHms(*counters[row]), static_cast<int>(row));
    }
    for (const EngineWindows::Warning warning : reached)
        m_windows->ShowWarning(warning);
    if (!over.isEmpty())
        hangUpOverLimit(over, reached);
    noticeLimitsAhead(counters, maxima);
}

// A connection over a limit is hung up on every tick it is seen, not only when the limit's window
// first shows: a redial the same day or period is cut at its first tick. Whoever was not shown a
// window for it this tick (the day's and the month's come once) is told once per connection which
// limit cut the line; a hang-up the system refuses is told once per connection, and tried again
// on the next tick while the line stays up.
void Engine::hangUpOverLimit(const QList<EngineWindows::Warning> &over,
                             const QList<EngineWindows::Warning> &warned)
{
    for (const EngineWindows::Warning which : over) {
        if (warned.contains(which) || m_toldOverLimit.contains(static_cast<int>(which)))
            continue;
        m_toldOverLimit.insert(static_cast<int>(which));
        m_windows->ShowLimitReached(which, LimitNotices::ReachedText(which));
    }
    for (const EngineWindows::Warning which : warned)
        m_toldOverLimit.insert(static_cast<int>(which));
    if (m_probe.CloseInternetConnection() != 1 || m_toldHangUpRefused)
        return;
    m_toldHangUpRefused = true;
    m_windows->ShowProblem(
        EngineWindows::Problem::HangUp,
        QCoreApplication::translate("Engine",
                                    "Quorvel could not hang up %1: the system refused to end the "
                                    "connection. It is still up and still timed. Hang up by hand, "
                                    "in the network settings or at the modem; Quorvel tries again "
                                    "every second.")
            .arg(m_state.CurrentIsp));
}

void Engine::endTimedConnection()
{
    if (!m_state.ConnectionStarted)
        return;
    m_state.ConnectionStarted = false;
    m_state.TimingActive = false;
    m_state.Connected = false;
    m_blackBox.WriteBlackBoxLine(m_state.CurrentUser, m_state.CurrentIsp, m_state.ConnectStartDate,
                                 m_state.ConnectStartTime, m_clock.timeOfDay(),
                                 m_state.SessionSeconds, QString());
    // A line that could not be written is kept by the Black box and tried again.
    clearTimedConnection();
    m_lastSessionUser = m_state.CurrentUser;
    m_lastSessionIsp = m_state.CurrentIsp;
    m_lastSessionPending = true;
    m_state.CurrentIsp.clear();
    m_state.CurrentIpAddress.clear();
    m_windows->SetSetupEnabled(true);
}

// --- roll-over ------------------------------------------------------------------------------

void Engine::CheckDayChange()
{
    const QDate today = m_clock.today();
    if (today == m_state.LastSeenDate || clockBehindLastRoll(today))
        return;

    const bool newMonth =
        !m_state.LastSeenDate.isValid() || !sameCalendarMonth(today, m_state.LastSeenDate);

    // The roll and what marks the day as rolled (LastExecDate) commit together, before any
    // window waits on the user: a stop while the new-period message is open never rolls the
    // day a second time at the next start. A roll that cannot be committed (a full disk) leaves
    // everything in the old day, and the next tick tries it again.
    bool committed = false;
    {
        SettingsStore::Transaction transaction(m_settings.store());
        if (newMonth) {
            if (const std::optional<QString> isps = m_settings.GetIspList()) {
                m_names.Walk(NameLists::Cursor::Outer, *isps, [this](const QString &token) {
                    m_settings.SetWarnedFlag(IspNameFromToken(token), 0);
                });
            }
        }
        rollDay();
        m_settings.SetLastExecDate(today.toString(Qt::ISODate));
        committed = transaction.commit();
    }
    if (!committed)
        return;
    m_state.ConnectStartDate = today;
    m_state.LastSeenDate = today;
    // Day values still waiting to be stored were the old day's; the roll has moved them on.
    m_unstored.removeIf([](const UnstoredCount &c) { return c.period == CountPeriod::Day; });

    const qint64 now = m_clock.SecondsSinceStart();
    m_state.DaySeconds = 0;
    m_state.DayTimeAtStart = 0;
    m_state.IspDayTotalAtStart = 0;
    m_state.DayStartTick = now;
    m_state.IspDayStartTick = now;

    if (!m_state.TimingActive)
        m_windows->ShowTimerDigits(ZeroHms, 1);

    CheckBillingPeriods();
}

void Engine::rollPair(const PeriodKeys::PairCounter &counter, PairSetter clearFlag,
                      const QString &user, const QString &isp)
{
    if (const auto v = currentPairValue(counter.current.get, counter.current.set, user, isp))
        (m_settings.*counter.last.set)(user, isp, *v);
    (m_settings.*counter.current.set)(user, isp, 0);
    if (clearFlag)
        (m_settings.*clearFlag)(user, isp, 0);
}

void Engine::rollIsp(const PeriodKeys::IspCounter &counter, const QString &isp)
{
    if (const auto v = currentIspValue(counter.current.get, counter.current.set, isp))
        (m_settings.*counter.last.set)(isp, *v);
    (m_settings.*counter.current.set)(isp, 0);
}

void Engine::rollDay()
{
    const std::optional<QString> isps = m_settings.GetIspList();
    const std::optional<QString> users = m_settings.GetUserList();
    if (!isps)
        return;
    SettingsStore::Transaction transaction(m_settings.store());
    // The times of every pair, then the counts of every pair, then the ISPs' totals. The ISP
    // list is walked with the outer cursor, the user list inside it with the inner one. A user
    // list that cannot be read still lets the ISPs' totals roll.
    const PeriodKeys &day = PeriodOf(CountedPeriod::Day);
    for (const PeriodKeys::PairCounter *counter : {&day.time, &day.count}) {
        if (!users)
            break;
        const PairSetter clearFlag = counter == &day.time ? day.elapsed.set : nullptr;
        m_names.Walk(NameLists::Cursor::Outer, *isps, [&](const QString &token) {
            const QString isp = IspNameFromToken(token);
            m_names.Walk(NameLists::Cursor::Inner, *users,
                         [&](const QString &user) { rollPair(*counter, clearFlag, user, isp); });
        });
    }
    m_names.Walk(NameLists::Cursor::Outer, *isps, [&](const QString &token) {
        rollIsp(day.total, IspNameFromToken(token));
    });
    transaction.commit();
}

// A clock set back (by hand, or by a time server) to a day before the last one rolled over
// rolls nothing: that day and the ones up to the last were rolled already, and rolling them
// again would move the last day's (period's) figures out and empty the logs a second time. The
// first date past the last one rolled rolls once.
bool Engine::clockBehindLastRoll(QDate today) const
{
    return m_state.LastSeenDate.isValid() && today < m_state.LastSeenDate;
}

void Engine::CheckBillingPeriods()
{
    const QDate today = m_clock.today();
    if (clockBehindLastRoll(today))
        return;
    // A write of WarnedFlag that fails must not make the walk begin the same period forever.
    QSet<QString> begun;
    m_names.NextName(QString());
    for (;;) {
        const std::optional<QString> isps = m_settings.GetIspList();
        if (!isps)
            return;
        const QString token = m_names.NextName(*isps);
        if (token.isEmpty())
            return;
        const QString isp = IspNameFromToken(token);
        if (begun.contains(isp))
            continue;
        const std::optional<qint32> resetDate = m_settings.GetResetDate(isp);
        const std::optional<qint32> warned = m_settings.GetWarnedFlag(isp);
        if (!resetDate || !warned || *warned != 0 ||
            today < BillingPeriods::StartInMonth(*resetDate, today))
            continue;
        begun.insert(isp);

        // The period is rolled, and marked as begun, in one commit before the message waits
        // on the user; the logs rotate after that commit (a stop in between leaves the lines in
        // the current log rather than rotating twice and losing the last period's). A commit
        // that fails begins nothing: the logs and the running connection stay in the old
        // period, which begins at the next check that can store it.
        bool committed = false;
        {
            SettingsStore::Transaction transaction(m_settings.store());
            m_settings.SetWarnedFlag(isp, 1);
            rollBillingPeriod(isp);
            committed = transaction.commit();
        }
        if (!committed)
            continue;
        if (m_state.Connected && m_state.TimingActive && m_state.CurrentIsp == isp) {
            const qint64 now = m_clock.SecondsSinceStart();
            m_state.PeriodTimeAtStart = 0;
            m_state.IspPeriodTotalAtStart = 0;
            m_state.PeriodStartTick = now;
            m_state.IspPeriodStartTick = now;
        }
        m_unstored.removeIf([&](const UnstoredCount &c) {
            return c.period == CountPeriod::BillingPeriod && c.isp == isp;
        });
        m_blackBox.RotateBlackBoxes(isp);
        if (!m_state.TimingActive)
            m_windows->ShowTimerDigits(ZeroHms, 2);
        // Firings while the message is open run as usual: the period is rolled already, and a
        // connection goes on being timed (and cut at its limits) behind the message.
        m_windows->ShowNewPeriodMessage(NewPeriodText(isp));
        if (m_ending)
            return;
    }
}

void Engine::rollBillingPeriod(const QString &isp)
{
    const std::optional<QString> users = m_settings.GetUserList();
    SettingsStore::Transaction transaction(m_settings.store());
    const PeriodKeys &period = PeriodOf(CountedPeriod::BillingPeriod);
    for (const PeriodKeys::PairCounter *counter : {&period.time, &period.count}) {
        if (!users)
            break;
        const PairSetter clearFlag = counter == &period.time ? period.elapsed.set : nullptr;
        m_names.Walk(NameLists::Cursor::Inner, *users,
                     [&](const QString &user) { rollPair(*counter, clearFlag, user, isp); });
    }
    rollIsp(period.total, isp);
    transaction.commit();
}

// --- start-up and quit ----------------------------------------------------------------------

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
            m_windows->ShowTimerDigits(ZeroHms, 0);
            const auto day = m_settings.GetDayTime(m_state.CurrentUser, m_state.CurrentIsp);
            m_windows->ShowTimerDigits(FormatHms(day.value_or(0)), 1);
            const auto period =
                m_settings.GetBillingPeriodTime(m_state.CurrentUser, m_state.CurrentIsp);
            m_windows->ShowTimerDigits(FormatHms(period.value_or(0)), 2);
            return;
        }
    }
    for (int row = 0; row < 3; ++row)
        m_windows->ShowTimerDigits(ZeroHms, row);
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
QString Engine::timerCaption(const std::function<qint32(int timer)> &value) const
{
    static const std::array<QString, 3> prefixes = {
        QStringLiteral("S: "), QStringLiteral("D: "), QStringLiteral("M: ")};
    const qint32 tooltip = m_settings.GetTooltip().value_or(0);
    if (tooltip < 1 || tooltip > 3)
        return ProductCaption;
    return prefixes[static_cast<size_t>(tooltip - 1)] + FormatHms(value(tooltip));
}

void Engine::SetInitialTooltipText()
{
    m_state.TooltipText = timerCaption([](int) { return 0; });
}

void Engine::RefreshCaptionAndTooltip()
{
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    const QString text = !m_state.TimerInCaption ? ProductCaption : timerCaption([&](int timer) {
        switch (timer) {
        case 1: return m_state.SessionSeconds;
        case 2: return m_settings.GetDayTime(user, isp).value_or(0);
        default: return m_settings.GetBillingPeriodTime(user, isp).value_or(0);
        }
    });
    m_state.TooltipText = text;
    m_windows->SetCaptionAndTooltip(text + timeLeftSuffix());
}

void Engine::EndTimingForQuit()
{
    m_ending = true;
    // Lines that could not be written yet get their last chance, in their order.
    m_blackBox.RetryUnwritten();
    // Only a connection that was counted has a line: one still at the question or the login
    // has none, and the previous connection's length must not be logged for it.
    if (!m_state.ConnectionStarted)
        return;
    m_blackBox.WriteBlackBoxLine(m_state.CurrentUser, m_state.CurrentIsp, m_state.ConnectStartDate,
                                 m_state.ConnectStartTime, m_clock.timeOfDay(),
                                 m_state.SessionSeconds, QStringLiteral("*"));
    if (m_state.SessionSeconds > 0)
        keepUnstored({&Settings::SetLastSessionTime, nullptr, m_state.CurrentUser,
                      m_state.CurrentIsp, m_state.SessionSeconds, CountPeriod::None});
    // The record, LastSessionTime and whatever is still unstored, in one commit.
    clearTimedConnection();
    // Written once, whichever of the quit paths (the menu, a signal, the session's end) comes.
    m_state.TimingActive = false;
    m_state.ConnectionStarted = false;
}
