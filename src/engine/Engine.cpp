#include "engine/Engine.h"

#include "base/BillingPeriods.h"
#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "base/IspName.h"
#include "base/TrimTrailing.h"
#include "blackbox/BlackBox.h"
#include "engine/AccessRule.h"
#include "engine/ClampToInt32.h"
#include "engine/SetupOptions.h"
#include "platform/ProbeClient.h"
#include "settings/LimitKeys.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"
#include "settings/UserNames.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>

#include <algorithm>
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

// The session's amount of a counter's kind so far, at the tick now: its seconds, or its bytes
// (none known yet: 0).
qint64 sessionAmount(const EngineState &state, LiveConnection::Amount amount, qint64 now)
{
    switch (amount) {
    case LiveConnection::Amount::Seconds:
        return now - state.SessionStartTick;
    case LiveConnection::Amount::Received:
        return std::max<qint64>(state.SessionReceived, 0);
    case LiveConnection::Amount::Sent:
        break;
    }
    return std::max<qint64>(state.SessionSent, 0);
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
      m_windows(&noWindows), m_pending(settings)
{
    // Every writer of a line (the tick, the quit, the login) is heard here.
    m_blackBox.setFailureHandler(
        [this](const QString &why) { TellProblem(EngineWindows::Problem::BlackBoxLine, why); });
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
    // Lines still unwritten stay kept for the next tick; their failure was reported when written.
    static_cast<void>(m_blackBox.RetryUnwritten());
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
        m_pending.store();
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
    // The limits' counters, worked out once for the caption and the limit test.
    LimitValues counters = limitCounters();
    refreshCaptionAndTooltip(&counters);
    const quint64 serial = m_connectionSerial;
    const bool prompted = promptForNewIsp();
    // The connection may have ended, or given way to another, in a firing that came while the
    // prompt was open; or the program began to end.
    if (m_ending || !m_state.TimingActive || serial != m_connectionSerial)
        return;
    // Firings counted on while the prompt was open.
    if (prompted)
        counters = limitCounters();
    showDigitsAndTestLimits(counters);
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
        // The bytes of a connection being timed, or about to be. Counts below the last seen
        // this connection are the probe's counts started again from 0 (a counter reset, another
        // interface): that is another connection, which starts on this tick.
        m_linkBytes.reset();
        if (m_state.TimingActive || m_state.NewConnectionPending) {
            m_linkBytes = m_probe.ByteCounts();
            if (m_linkBytes && m_state.ConnectionStarted && !m_state.NewConnectionPending &&
                (qint64(m_linkBytes->received) < m_state.SessionReceived ||
                 qint64(m_linkBytes->sent) < m_state.SessionSent)) {
                endTimedConnection();
                m_state.TimingActive = false;
                m_state.NewConnectionPending = true;
            }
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
    // Made afresh for each connection, in the language of the moment.
    m_shownLeft.reset();
    m_state.SessionStartTick = now;
    for (size_t i = 0; i < LiveConnection::Counters.size(); ++i) {
        if (LiveConnection::Counters[i].amount == LiveConnection::Amount::Seconds)
            m_state.SessionAtStart[i] = 0;
    }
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
    invalidateOptions();
    {
        SettingsStore::Transaction transaction(m_settings.store());
        // Each count goes up from the value it must have: the stored one, or one that is still
        // waiting to be stored.
        m_pending.countUp(&Settings::GetDayNbConnect, &Settings::SetDayNbConnect, user, isp,
                          PendingCounts::Period::Day);
        m_pending.countUp(&Settings::GetBillingPeriodNbConnect,
                          &Settings::SetBillingPeriodNbConnect, user, isp,
                          PendingCounts::Period::BillingPeriod);
        // The previous session's length and bytes go to the pair whose session it was.
        if (m_lastSessionPending)
            PendingCounts::LastSession(m_lastSessionUser, m_lastSessionIsp, m_state.SessionSeconds,
                                       m_state.SessionReceived, m_state.SessionSent,
                                       [this](const auto &count) { m_pending.append(count); });
        m_lastSessionPending = false;
        const bool written = m_pending.write();
        const bool committed = transaction.commit();
        if (written && committed)
            m_pending.forget();
        checkStoreCommit(committed);
    }
    m_windows->SetSetupEnabled(false);
    m_state.ConnectionStarted = true;

    // The seconds and bytes of an earlier connection that the store did not take yet are
    // counted in. The session's bytes start unknown, until the link gives them.
    m_state.SessionReceived = -1;
    m_state.SessionSent = -1;
    for (size_t i = 0; i < LiveConnection::Counters.size(); ++i) {
        const std::optional<qint64> start = counterStart(i);
        if (LiveConnection::Counters[i].amount == LiveConnection::Amount::Seconds) {
            if (start)
                m_state.CounterAtStart[i] = ClampToInt32(*start);
        } else {
            m_state.CounterAtStart[i] = start.value_or(0);
            m_state.SessionAtStart[i] = 0;
        }
    }
    startLive();
    return true;
}

// The connection's texts are made once here; its row is written at its first count.
void Engine::startLive()
{
    LiveConnection row;
    row.user = m_state.CurrentUser;
    row.ispToken = IspToken(m_state.CurrentIsp);
    row.startDate = m_state.ConnectStartDate.toString(Qt::ISODate);
    row.startTime = m_state.ConnectStartTime.toString(QStringLiteral("HH:mm:ss"));
    row.counts = liveCounts(m_state);
    m_settings.store().StartLive(row);
}

// A roll-over starts the period's counters again from 0 at the tick now, and at the session's
// bytes so far.
void Engine::restartCounters(EngineState &state, CountedPeriod period, qint64 now)
{
    for (size_t i = 0; i < LiveConnection::Counters.size(); ++i) {
        const LiveConnection::Counter &counter = LiveConnection::Counters[i];
        if (counter.period != period)
            continue;
        state.CounterAtStart[i] = 0;
        state.SessionAtStart[i] = sessionAmount(state, counter.amount, now);
    }
}

// The live row as the roll leaves it, written in the roll's own commit: a stop before the next
// tick must not fold the old period's seconds into the new one.
void Engine::writeRestartedLive(CountedPeriod period, qint64 now)
{
    if (!m_settings.store().live())
        return;
    EngineState rolled = m_state;
    restartCounters(rolled, period, now);
    m_settings.store().WriteLive(liveCounts(rolled));
}

// Each counter's base is its start value less the session's amount (seconds or bytes) before it
// started, so that base + the session's amount is the start value + what it has counted.
LiveConnection::Counts Engine::liveCounts(const EngineState &state) const
{
    LiveConnection::Counts counts;
    counts.lastTick = m_clock.timeOfDay().msecsSinceStartOfDay() / 1000;
    counts.amounts[static_cast<size_t>(LiveConnection::Amount::Seconds)] = state.SessionSeconds;
    counts.amounts[static_cast<size_t>(LiveConnection::Amount::Received)] = state.SessionReceived;
    counts.amounts[static_cast<size_t>(LiveConnection::Amount::Sent)] = state.SessionSent;
    for (size_t i = 0; i < LiveConnection::Counters.size(); ++i)
        counts.bases[i] = state.CounterAtStart[i] - state.SessionAtStart[i];
    return counts;
}

// The day's or the period's counter of the pair being timed: from the live row while there is
// one (no read, no token or folding made), else as stored.
std::optional<qint32> Engine::counterValue(const PeriodKeys::PairKey &key) const
{
    if (const std::optional<LiveConnection> &live = m_settings.store().live())
        return ClampToInt32(live->value(LiveConnection::counterOf(key.key)));
    return (m_settings.*key.get)(m_state.CurrentUser, m_state.CurrentIsp);
}

const Engine::ConnectionOptions &Engine::options() const
{
    // Only a connection being timed keeps them: outside one, every use reads them afresh.
    if (m_optionsRead && m_state.ConnectionStarted)
        return m_options;
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    for (const PairLimit &limit : PairLimits) {
        const auto row = static_cast<size_t>(limit.which);
        m_options.maxima[row] = limit.max(m_settings, user, isp);
        m_options.shown[row] = limit.flag ? (m_settings.*(limit.period->*limit.flag).get)(user, isp)
                                          : std::optional(0);
    }
    m_options.volumeNoticePercent = std::clamp(m_settings.GetVolumeNoticePercent().value_or(0), 0,
                                               SetupOptions::MaxVolumeNoticePercent);
    m_options.tooltip = m_settings.GetTooltip().value_or(0);
    // Minutes past what 32 bits of seconds hold mean "as early as possible".
    const qint32 minutes = m_settings.GetLimitNoticeMinutes().value_or(0);
    m_options.leadSeconds = minutes <= 0 ? 0
                            : minutes > std::numeric_limits<qint32>::max() / 60
                                ? std::numeric_limits<qint32>::max()
                                : minutes * 60;
    bool ok = true;
    m_options.ispNew = m_names.IsNewIsp(isp, &ok) && ok;
    m_optionsRead = m_state.ConnectionStarted;
    return m_options;
}

void Engine::count()
{
    // The session's seconds; the day's and the period's follow from them in the live row.
    const qint64 now = m_clock.SecondsSinceStart();
    m_state.SessionSeconds = ClampToInt32(now - m_state.SessionStartTick + TickInterval);
    countBytes();

    // One durable commit a second: the live row (the four counters, and what the connection's
    // line needs should the program stop without its quit path), and counts still waiting to be
    // stored. A commit that fails loses nothing: the row in memory holds it all, and the next
    // tick writes it again. With nothing waiting, the row's one statement is its own
    // transaction: a BEGIN and a COMMIT around it would only add two steps and their locks.
    if (m_pending.empty()) {
        checkStoreCommit(m_settings.store().WriteLive(liveCounts(m_state)));
        return;
    }
    SettingsStore::Transaction transaction(m_settings.store());
    const bool countsWritten = m_pending.write();
    const bool liveWritten = m_settings.store().WriteLive(liveCounts(m_state));
    const bool committed = transaction.commit();
    if (countsWritten && committed)
        m_pending.forget();
    checkStoreCommit(committed && liveWritten);
}

// The probe's counts are the session's bytes. None this tick (an older library, counters that
// cannot be read): the volume stays as it is.
void Engine::countBytes()
{
    if (!m_linkBytes)
        return;
    constexpr quint64 Largest = quint64(std::numeric_limits<qint64>::max());
    m_state.SessionReceived = qint64(std::min(m_linkBytes->received, Largest));
    m_state.SessionSent = qint64(std::min(m_linkBytes->sent, Largest));
}

bool Engine::promptForNewIsp()
{
    if (m_state.BillingDateDialogOpen || !options().ispNew)
        return false;
    m_state.BillingDateDialogOpen = true;
    const QString isp = m_state.CurrentIsp;
    // Firings go on counting while the prompt is open; they only skip the prompt.
    const bool chosen = m_windows->AskBillingDate(isp, NewIspLabel(isp));
    // The list is read afresh: it may have changed while the prompt was open.
    bool ok = true;
    invalidateOptions();
    if (chosen && m_names.IsNewIsp(isp, &ok) && ok) {
        if (const std::optional<QString> list = m_settings.GetIspList())
            m_settings.SetIspList(NameLists::Appended(*list, IspToken(isp)));
    }
    m_state.BillingDateDialogOpen = false;
    return true;
}

// Every limit beside its counter (limitCounters()): the session's seconds as counted, the day's
// and the period's seconds and bytes as stored.
void Engine::showDigitsAndTestLimits(const LimitValues &counters)
{
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    // Every limit the connection is at or over, and of those the ones whose window is shown now:
    // a limit without a flag (the session's) on every such tick, the others once per day or
    // period.
    QList<EngineWindows::Warning> over;
    QList<EngineWindows::Warning> reached;
    const ConnectionOptions &known = options();
    for (const PairLimit &limit : PairLimits) {
        const auto row = static_cast<size_t>(limit.which);
        const std::optional<qint64> &max = known.maxima[row];
        if (!max || *max < 0 || !counters[row] || *counters[row] < *max)
            continue;
        over << limit.which;
        // A flag is stored when its window first shows (a write as rare as the window).
        if (!known.shown[row] || *known.shown[row] != 0)
            continue;
        if (limit.flag) {
            (m_settings.*(limit.period->*limit.flag).set)(user, isp, 1);
            m_options.shown[row] = 1;
        }
        reached << limit.which;
    }

    // The digit rows are the time limits' counters.
    for (const PairLimit &limit : PairLimits) {
        const auto row = static_cast<size_t>(limit.which);
        if (!limit.volume && counters[row])
            m_windows->ShowTimerDigits(FormatHms(static_cast<qint32>(*counters[row])),
                                       static_cast<int>(row));
    }
    for (const EngineWindows::Warning warning : reached)
        m_windows->ShowWarning(warning);
    if (!over.isEmpty())
        hangUpOverLimit(over, reached);
    noticeLimitsAhead(counters);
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
    static_cast<void>(m_blackBox.WriteBlackBoxLine(
        m_state.CurrentUser, m_state.CurrentIsp, m_state.ConnectStartDate, m_state.ConnectStartTime,
        m_clock.timeOfDay(), m_state.SessionSeconds, QString()));
    // A line that could not be written is kept by the Black box and tried again.
    keepHistoryRow(QString());
    clearTimedConnection();
    m_lastSessionUser = m_state.CurrentUser;
    m_lastSessionIsp = m_state.CurrentIsp;
    m_lastSessionPending = true;
    m_state.CurrentIsp.clear();
    m_state.CurrentIpAddress.clear();
    m_windows->SetSetupEnabled(true);
}

QString Engine::timerCaption(const std::function<qint32(int timer)> &value) const
{
    static const std::array<QString, 3> prefixes = {QStringLiteral("S: "), QStringLiteral("D: "),
                                                    QStringLiteral("M: ")};
    const qint32 tooltip = options().tooltip;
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
    refreshCaptionAndTooltip(nullptr);
}

void Engine::refreshCaptionAndTooltip(const LimitValues *counters)
{
    std::optional<LimitValues> own;
    const auto known = [&]() -> const LimitValues & {
        if (!counters)
            counters = &own.emplace(limitCounters());
        return *counters;
    };
    // The caption's timers are the digit rows: the session's, the day's, the month's.
    const QString text = !m_state.TimerInCaption ? ProductCaption : timerCaption([&](int timer) {
        if (timer == 1)
            return m_state.SessionSeconds;
        return static_cast<qint32>(known()[static_cast<size_t>(timer - 1)].value_or(0));
    });
    m_state.TooltipText = text;
    m_windows->SetCaptionAndTooltip(
        text + timeLeftSuffix(limitsApply() ? nearestLimit(known()) : std::nullopt));
}
