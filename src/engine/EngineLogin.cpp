// The engine's side of the login at connection: a refusal, done by the engine itself, and the
// figures of a user identified while a connection is up but not timed.
#include "engine/Engine.h"

#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "blackbox/BlackBox.h"
#include "blackbox/LineFormat.h"
#include "engine/ClampToInt32.h"
#include "platform/ProbeClient.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"
#include "settings/UserNames.h"

namespace {

// Every refusal's Black box line says 15 seconds, whatever time passed, and that is what it
// charges.
constexpr qint32 RefusalLineSeconds = 15;

} // namespace

QString RefusalMark(LoginRefusal refusal, const QString &chosenUser)
{
    switch (refusal) {
    case LoginRefusal::BadPassword:
        return LineFormat::BadPasswordMark(chosenUser);
    case LoginRefusal::Aborted:
        return LineFormat::AbortedLoginMark;
    case LoginRefusal::Timeout:
        break;
    }
    return LineFormat::LoginTimeoutMark;
}

qint32 RefusalCharge()
{
    return RefusalLineSeconds;
}

RefusalOutcome Engine::RefuseLogin(LoginRefusal refusal, const QString &chosenUser)
{
    // A link that went while the login was open (or just now) is neither logged nor charged.
    if (!LinkStillUp())
        return RefusalOutcome::LinkGone;
    const QString &isp = m_state.CurrentIsp;
    m_state.CurrentUser = NoUserName;

    const QString mark = RefusalMark(refusal, chosenUser);
    static_cast<void>(m_blackBox.WriteBlackBoxLine(SupervisorName, isp, m_state.ConnectStartDate,
                                                   m_state.ConnectStartTime, m_clock.timeOfDay(),
                                                   RefusalLineSeconds, mark));
    // Its row of the history waits with the values the store has not taken yet.
    m_pending.appendHistory(
        HistoryRowOf(SupervisorName, isp, m_state.ConnectStartDate, m_state.ConnectStartTime,
                     QDateTime(m_clock.today(), m_clock.timeOfDay()), RefusalLineSeconds, mark));

    const qint32 charge = RefusalCharge();
    struct PairCharge
    {
        const PeriodKeys::PairKey &key;
        qint32 amount;
    };
    const PeriodKeys &day = PeriodOf(CountedPeriod::Day);
    const PeriodKeys &period = PeriodOf(CountedPeriod::BillingPeriod);
    const PairCharge pairCharges[] = {
        {day.time.current, charge},
        {period.time.current, charge},
        {day.count.current, 1},
        {period.count.current, 1},
    };
    const PeriodKeys::IspKey *ispCharges[] = {&day.total.current, &period.total.current};
    {
        // One commit for the whole charge; a counter that cannot be read is skipped.
        SettingsStore::Transaction transaction(m_settings.store());
        for (const PairCharge &c : pairCharges) {
            if (const auto v = (m_settings.*c.key.get)(SupervisorName, isp))
                (m_settings.*c.key.set)(SupervisorName, isp, ClampToInt32(qint64(*v) + c.amount));
        }
        for (const PeriodKeys::IspKey *key : ispCharges) {
            if (const auto v = (m_settings.*key->get)(isp))
                (m_settings.*key->set)(isp, ClampToInt32(qint64(*v) + charge));
        }
        const bool written = m_pending.write();
        const bool committed = transaction.commit();
        if (written && committed)
            m_pending.forget();
    }

    return m_probe.CloseInternetConnection() == 1 ? RefusalOutcome::HangUpFailed
                                                  : RefusalOutcome::HungUp;
}

bool Engine::LoginTimeoutRefuses() const
{
    return m_state.Connected;
}

void Engine::ShowIdentifiedUserFigures(const QString &user)
{
    if (!m_state.Connected || m_state.TimingActive)
        return;
    m_windows->ShowTimerDigits(FormatHms(m_state.SessionSeconds), 0);
    m_windows->ShowTimerDigits(
        FormatHms(m_settings.GetDayTime(user, m_state.CurrentIsp).value_or(0)), 1);
    m_windows->ShowTimerDigits(
        FormatHms(m_settings.GetBillingPeriodTime(user, m_state.CurrentIsp).value_or(0)), 2);
}
