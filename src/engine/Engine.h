#pragma once

#include "base/ByteFormat.h"
#include "base/Outcome.h"
#include "engine/EngineState.h"
#include "engine/EngineWindows.h"
#include "engine/LimitNotices.h"
#include "engine/LoginRefusal.h"
#include "engine/PairEdits.h"
#include "engine/PairLimits.h"
#include "engine/PendingCounts.h"
#include "platform/ProbeClient.h"
#include "settings/HistoryRow.h"
#include "settings/PeriodKeys.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QSize>

#include <array>

#include <functional>
#include <optional>

class Settings;
class NameLists;
class BlackBox;
class Clock;
struct SetupOptions;

// The timing engine: its state, the once-a-second tick, the day and billing-period roll-over,
// the start-up checks and the end of a timed connection at quit. It draws nothing; it opens
// windows through EngineWindows.
class Engine
{
    // Lets a test set the state a story starts from.
    friend struct EngineStateForTests;

public:
    Engine(Settings &settings, NameLists &names, BlackBox &blackBox, Clock &clock,
           ProbeClient &probe);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // The windows the engine opens; nullptr gives none (every question answered No).
    void setWindows(EngineWindows *windows);

    // Read-only outside the engine: what changes it is one of the operations below.
    const EngineState &state() const { return m_state; }
    Settings &settings() { return m_settings; }
    NameLists &names() { return m_names; }
    BlackBox &blackBox() { return m_blackBox; }
    Clock &clock() { return m_clock; }
    ProbeClient &probe() { return m_probe; }
    // The windows given to setWindows (or the stand-in that shows nothing).
    EngineWindows &windows() { return *m_windows; }

    // One firing of the main window's timer. Does nothing while an earlier firing waits on the
    // timing question, the login or the new-period message.
    void tick();
    // True while a connection's first tick waits on the timing question or the login; firings
    // meanwhile only follow the link.
    bool waitingOnUser() const { return m_waitingOnUser > 0; }
    // Probes again: true when the connection the engine holds (CurrentIsp, CurrentIpAddress) is
    // still the one up. While the question or the login waits, a link found gone ends that wait's
    // connection: nothing is counted or charged for it.
    bool LinkStillUp();

    void CheckDayChange();
    void CheckBillingPeriods();

    // Start-up: the state every tick relies on (before the main window exists).
    void BeginStartup();
    // Start-up: the first values of the three digit rows.
    void ShowStartDisplay();
    // Brings the settings up to date with the time since the last run; true on the first run.
    // Sizes in twips: the screen's and the main window's.
    bool CheckLastRun(QSize screenTwips, QSize windowTwips);
    // Start-up: TooltipText before the main window is loaded.
    void SetInitialTooltipText();
    void RefreshCaptionAndTooltip();
    // Quit: the program is ending. No step of a tick runs from now on, not even the rest of one
    // that waits on a window; a connection that was counted gets its "*" line and its
    // LastSessionTime.
    void EndTimingForQuit();
    bool ending() const { return m_ending; }
    // Start-up: the "*" line of a connection that was being timed when the program last
    // stopped without its quit path (a crash, a kill, a power loss), from what the store kept.
    void RecoverInterruptedConnection();
    // Tells the person of a failure once per cause and run (EngineWindows::ShowProblem).
    void TellProblem(EngineWindows::Problem cause, const QString &text);

    // The time left before the nearest limit of the connection being timed (EngineLimitsAhead.cpp).
    // For a volume limit, the seconds are its time to go at the session's average rate so far,
    // and bytes what is left of it.
    struct TimeLeft
    {
        EngineWindows::Warning which;
        qint32 seconds;
        std::optional<qint64> bytes;
    };
    // "000:04:55 left (day)", or for a volume limit "1.20 GB left (month)".
    static QString TimeLeftText(const TimeLeft &left);

    // The login at connection (EngineLogin.cpp). A refusal, done at once (before any message
    // waits on the person): the line in the Supervisor's Black box for the ISP (15 seconds and
    // the mark), the same 15 seconds charged to the Supervisor's day and period times and to the
    // ISP's two totals and one more connection in the Supervisor's two counts (all committed
    // together), then the hang-up. CurrentUser becomes "__NOUSER__". A link found gone first
    // gets none of it.
    RefusalOutcome RefuseLogin(LoginRefusal refusal, const QString &chosenUser);
    // Whether the login's time-out refuses it now: only while the connection is up.
    bool LoginTimeoutRefuses() const;
    // After a user was identified while a connection is up but not timed, the digit rows show
    // that user's figures for the connection's ISP. Does nothing otherwise.
    void ShowIdentifiedUserFigures(const QString &user);

    // The Supervisor's edits (EngineEdits.cpp; the rules are PairEdits'). The counters of a pair
    // cannot be changed while a connection through its ISP is being timed.
    Outcome SetBillingDate(const QString &isp, qint32 day);
    std::optional<qint32> BillingDate(const QString &isp) const;
    Outcome SaveTimeLimits(const QString &user, const QString &isp, const TimeLimits &limits);
    Outcome AdjustCounters(const QString &user, const QString &isp,
                           const CounterAdjustment &adjustment);
    Outcome ResetCounters(const QString &user, const QString &isp, bool day, bool month);
    // The Supervisor's text of a limit's warning window, as stored.
    std::optional<QString> WarningText(EngineWindows::Warning which) const;

    // The Setup dialog's options, as stored (SetupOptions.h); saving them fails with the store's
    // own words for what went wrong.
    SetupOptions Options() const;
    Outcome SaveOptions(const SetupOptions &options);
    // Where the person put the main window, in twips, for the next start.
    void StoreMainWindowPlace(QPoint twips);
    // The Black box viewer's size the person chose, in pixels, for its next opening. A size that
    // cannot be stored is only forgotten.
    void StoreBlackBoxSize(QSize pixels);

    // What the windows tell the engine of themselves: whether the caption shows the chosen timer
    // (not while the main window is put away), and each secondary window's opening and closing
    // (OpenWindowCount).
    void SetTimerInCaption(bool shown);
    void WindowOpened();
    void WindowClosed();

    // The main window's own caption, and the tooltip when no timer is chosen.
    inline static const QString ProductCaption = QStringLiteral("Quorvel 3.0");
    // lblBill's text of the billing-date prompt for a new ISP.
    static QString NewIspLabel(const QString &isp);
    static QString NewPeriodText(const QString &isp);

    // The connection history's row of a connection that started at startTime on startDate and
    // was last seen at end (local dates and times), counted seconds long (EngineStartup.cpp).
    static HistoryRow HistoryRowOf(const QString &user, const QString &isp, QDate startDate,
                                   QTime startTime, const QDateTime &end, qint64 seconds,
                                   const QString &mark);

private:
    class WaitGuard;
    // The tick's steps.
    void probeLine();
    void startConnection();
    bool decideTiming();
    bool identifyAndCount();
    void count();
    // True when the prompt was shown (firings went on counting meanwhile).
    bool promptForNewIsp();
    void showDigitsAndTestLimits(const LimitValues &counters);
    void hangUpOverLimit(const QList<EngineWindows::Warning> &over,
                         const QList<EngineWindows::Warning> &warned);
    void endTimedConnection();
    // The counters of every limit, in PairLimits' order (EngineLimitsAhead.cpp): the session's
    // seconds as counted; the day's and the period's seconds, then their bytes received + sent,
    // as stored (from the live row while it is there).
    LimitValues limitCounters() const;
    // The notices before a limit, from the counters the limit test read this tick
    // (EngineLimitsAhead.cpp).
    void noticeLimitsAhead(const LimitValues &counters);
    // Whether the limits apply now: a connection is being timed and its first count is past.
    bool limitsApply() const { return m_state.TimingActive && m_state.ConnectionStarted; }
    // The nearest limit, from this tick's counters, while the limits apply.
    std::optional<TimeLeft> nearestLimit(const LimitValues &counters) const;
    // What follows the caption: "" or " - " and TimeLeftText.
    QString timeLeftSuffix(const std::optional<TimeLeft> &left);
    // counters: the limits' counters as the tick worked them out; nullptr: worked out here, and
    // only when the caption needs them.
    void refreshCaptionAndTooltip(const LimitValues *counters);
    // What the connection being timed reads once, not on every tick: its limits and their
    // flags, the options the tick needs, whether its ISP is new. Read again after an operation
    // of the engine that changes them (invalidateOptions()).
    struct ConnectionOptions
    {
        // Every limit, in PairLimits' order, and its flag (the session's has none: 0); nullopt
        // when unreadable.
        LimitValues maxima;
        std::array<std::optional<qint32>, EngineWindows::WarningCount> shown;
        qint32 tooltip = 0;
        qint32 leadSeconds = 0;
        qint32 volumeNoticePercent = 0; // 0: no notice
        bool ispNew = false;
    };
    const ConnectionOptions &options() const;
    void invalidateOptions() { m_optionsRead = false; }

    void startLive();
    static void restartCounters(EngineState &state, CountedPeriod period, qint64 now);
    // The live row's counter (by its index in LiveConnection::Counters): the value it starts
    // from (the one waiting to be stored, else the stored one), and its value kept to be stored.
    std::optional<qint64> counterStart(size_t counter) const;
    void keepCounter(size_t counter, qint64 value);
    // The session's bytes, as the tick read them, once the connection's first count is past.
    void countBytes();
    void writeRestartedLive(CountedPeriod period, qint64 now);
    LiveConnection::Counts liveCounts(const EngineState &state) const;
    std::optional<qint32> counterValue(const PeriodKeys::PairKey &key) const;
    void foldLive(std::optional<CountedPeriod> period);
    // The row of the connection being timed, ended now with mark, waits with its counters.
    void keepHistoryRow(const QString &mark);
    void clearTimedConnection();
    void recoverLive(LiveConnection row);
    void recoverOldRecord();
    void checkStoreCommit(bool committed);
    QString timerCaption(const std::function<qint32(int timer)> &value) const;

    bool clockBehindLastRoll(QDate today) const;
    void rollDay();
    void rollBillingPeriod(const QString &isp);

    Settings &m_settings;
    NameLists &m_names;
    BlackBox &m_blackBox;
    Clock &m_clock;
    ProbeClient &m_probe;
    EngineWindows *m_windows = nullptr;
    EngineState m_state;
    int m_waitingOnUser = 0;
    // The link went while the question or the login waited (reset at each wait).
    bool m_linkGoneWhileWaiting = false;
    // Once per connection: what the person was told of the limits that cut it.
    QSet<int> m_toldOverLimit; // EngineWindows::Warning values
    bool m_toldHangUpRefused = false;
    // The time left last shown beside the caption, as its text shows it, and that text: a
    // volume's text is made again only when its figure changes, not on every tick.
    struct ShownLeft
    {
        EngineWindows::Warning which;
        qint32 seconds; // 0 for a volume's
        std::optional<ShownBytes> bytes;
        bool operator==(const ShownLeft &) const = default;
    };
    std::optional<ShownLeft> m_shownLeft;
    QString m_shownLeftText;
    LimitNotices m_limitNotices;
    bool m_ending = false;
    // Counts up at each new connection, so that a tick that waited can tell its connection
    // from one that began meanwhile.
    quint64 m_connectionSerial = 0;
    // The pair whose session SessionSeconds measured, for its LastSessionTime.
    QString m_lastSessionUser;
    QString m_lastSessionIsp;
    bool m_lastSessionPending = false;
    // The link's byte counts as this tick's probe read them (nullopt: not available).
    std::optional<ProbeClient::LinkBytes> m_linkBytes;
    // What the store could not take yet, written again on every tick until it does.
    PendingCounts m_pending;
    mutable ConnectionOptions m_options;
    mutable bool m_optionsRead = false;
    QSet<int> m_toldProblems; // EngineWindows::Problem values
};
