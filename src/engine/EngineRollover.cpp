// The engine's roll-over: the day's at midnight (and the days missed while the program was not
// running), and each ISP's billing period on its billing day.
#include "engine/Engine.h"

#include "base/BillingPeriods.h"
#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/PeriodRoll.h"
#include "settings/Settings.h"

#include <QSet>

namespace {

bool sameCalendarMonth(QDate a, QDate b)
{
    return a.year() == b.year() && a.month() == b.month();
}

} // namespace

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
    const qint64 now = m_clock.SecondsSinceStart();
    {
        SettingsStore::Transaction transaction(m_settings.store());
        // The connection being timed rolls with the rest: its day counters as counted now.
        foldLive(CountedPeriod::Day);
        if (newMonth) {
            if (const std::optional<QString> isps = m_settings.GetIspList()) {
                m_names.Walk(NameLists::Cursor::Outer, *isps, [this](const QString &token) {
                    m_settings.SetWarnedFlag(IspNameFromToken(token), 0);
                });
            }
        }
        rollDay();
        m_settings.SetLastExecDate(today.toString(Qt::ISODate));
        writeRestartedLive(CountedPeriod::Day, now);
        committed = transaction.commit();
    }
    if (!committed)
        return;
    m_state.ConnectStartDate = today;
    m_state.LastSeenDate = today;
    // Day values still waiting to be stored were the old day's; the roll has moved them on.
    m_pending.drop(PendingCounts::Period::Day);
    // The flags of the limits rolled with the day.
    invalidateOptions();

    restartCounters(m_state, CountedPeriod::Day, now);

    if (!m_state.TimingActive)
        m_windows->ShowTimerDigits(FormatHms(0), 1);

    CheckBillingPeriods();
}

void Engine::rollDay()
{
    const std::optional<QString> isps = m_settings.GetIspList();
    const std::optional<QString> users = m_settings.GetUserList();
    if (!isps)
        return;
    // Every pair of the listed users on the listed ISPs, and every listed ISP. A user list that
    // cannot be read still lets the ISPs' totals roll.
    QStringList tokens;
    m_names.Walk(NameLists::Cursor::Outer, *isps, [&](const QString &token) { tokens << token; });
    QStringList names;
    if (users)
        m_names.Walk(NameLists::Cursor::Inner, *users, [&](const QString &user) { names << user; });
    SettingsStore::Transaction transaction(m_settings.store());
    // Values still waiting to be stored are the period's: the statements roll them with the rest.
    static_cast<void>(m_pending.write());
    // A statement that fails leaves the whole roll undone, for the next tick to try again.
    if (RollPeriod(m_settings.store(), PeriodOf(CountedPeriod::Day), names, tokens))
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
        const bool timedHere =
            m_state.Connected && m_state.TimingActive && m_state.CurrentIsp == isp;
        const qint64 now = m_clock.SecondsSinceStart();
        {
            SettingsStore::Transaction transaction(m_settings.store());
            if (timedHere)
                foldLive(CountedPeriod::BillingPeriod);
            m_settings.SetWarnedFlag(isp, 1);
            rollBillingPeriod(isp);
            if (timedHere)
                writeRestartedLive(CountedPeriod::BillingPeriod, now);
            committed = transaction.commit();
        }
        if (!committed)
            continue;
        invalidateOptions();
        if (timedHere)
            restartCounters(m_state, CountedPeriod::BillingPeriod, now);
        m_pending.drop(PendingCounts::Period::BillingPeriod, isp);
        m_blackBox.RotateBlackBoxes(isp);
        if (!m_state.TimingActive)
            m_windows->ShowTimerDigits(FormatHms(0), 2);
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
    QStringList names;
    if (users)
        m_names.Walk(NameLists::Cursor::Inner, *users, [&](const QString &user) { names << user; });
    SettingsStore::Transaction transaction(m_settings.store());
    static_cast<void>(m_pending.write());
    if (RollPeriod(m_settings.store(), PeriodOf(CountedPeriod::BillingPeriod), names,
                   {IspToken(isp)}))
        transaction.commit();
}
