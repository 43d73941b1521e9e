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
#include "settings/Settings.h"
#include "settings/UserNames.h"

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
    if (m_state.SessionSeconds > 0)
        m_pending.keep({&Settings::SetLastSessionTime, nullptr, m_state.CurrentUser,
                        m_state.CurrentIsp, m_state.SessionSeconds, PendingCounts::Period::None});
    // The record, LastSessionTime and whatever is still unstored, in one commit.
    clearTimedConnection();
    // Written once, whichever of the quit paths (the menu, a signal, the session's end) comes.
    m_state.TimingActive = false;
    m_state.ConnectionStarted = false;
}

// --- the crash record ----------------------------------------------------------------------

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
    m_pending.clearRecord();
    m_pending.store();
}

void Engine::RecoverInterruptedConnection()
{
    const std::optional<QString> user = m_settings.GetTimedUser();
    if (!user || user->isEmpty())
        return;
    const QString isp = IspNameFromToken(m_settings.GetTimedIsp().value_or(QString()));
    const QDate date =
        QDate::fromString(m_settings.GetTimedDate().value_or(QString()), Qt::ISODate);
    const QTime start = QTime::fromString(m_settings.GetTimedStart().value_or(QString()),
                                          QStringLiteral("HH:mm:ss"));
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
                    (m_settings.*set)(*user, isp, ClampToInt32(*v + unstored));
            }
            for (const auto &[get, set] :
                 {std::pair{&Settings::GetTotalDayTime, &Settings::SetTotalDayTime},
                  std::pair{&Settings::GetTotalBillingPeriodTime,
                            &Settings::SetTotalBillingPeriodTime}}) {
                if (const std::optional<qint32> v = (m_settings.*get)(isp))
                    (m_settings.*set)(isp, ClampToInt32(*v + unstored));
            }
        }
        length = *logged;
    } else if (!m_blackBox.WriteBlackBoxLine(*user, isp, date, start, end, *seconds,
                                             LineFormat::QuitMark)) {
        // Kept and tried again by the tick; the record stays, for a start that finds the line
        // written (and then writes no other) or writes it.
        return;
    }
    if (length > 0)
        m_settings.SetLastSessionTime(*user, isp, length);
    m_settings.SetTimedUser(QString());
    transaction.commit();
}
