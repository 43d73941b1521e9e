#include "accounts/Login.h"

#include "accounts/Accounts.h"
#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "platform/ProbeClient.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <limits>

namespace {

// Every refusal's Black box line says 15 seconds, whatever time passed, and that is what it
// charges.
constexpr qint32 RefusalLineSeconds = 15;

qint32 addClamped(qint32 value, qint64 add)
{
    const qint64 sum = qint64(value) + add;
    return static_cast<qint32>(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

} // namespace

std::optional<QStringList> UsersForLogin(Engine &engine)
{
    const std::optional<QString> list = engine.settings().GetUserList();
    if (!list)
        return std::nullopt;
    QStringList users;
    // A walk of its own: the shared cursors belong to the tick and the roll-over.
    NameLists names(engine.settings());
    names.Walk(NameLists::Cursor::Inner, *list, [&](const QString &user) { users << user; });
    std::stable_sort(users.begin(), users.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return users;
}

QString RefusalMark(LoginRefusal refusal, const QString &chosenUser)
{
    switch (refusal) {
    case LoginRefusal::BadPassword:
        return QStringLiteral("(bad password: ") + chosenUser + QLatin1Char(')');
    case LoginRefusal::Aborted:
        return QStringLiteral("(aborted login)");
    case LoginRefusal::Timeout:
        break;
    }
    return QStringLiteral("(login timeout)");
}

qint32 RefusalCharge()
{
    return RefusalLineSeconds;
}

RefusalOutcome RefuseLoginAtConnection(Engine &engine, LoginRefusal refusal,
                                       const QString &chosenUser)
{
    // A link that went while the login was open (or just now) is neither logged nor charged.
    if (!engine.LinkStillUp())
        return RefusalOutcome::LinkGone;
    EngineState &state = engine.state();
    Settings &settings = engine.settings();
    const QString &isp = state.CurrentIsp;
    state.CurrentUser = NoUserName;

    engine.blackBox().WriteBlackBoxLine(SupervisorName, isp, state.ConnectStartDate,
                                        state.ConnectStartTime, engine.clock().timeOfDay(),
                                        RefusalLineSeconds, RefusalMark(refusal, chosenUser));

    const qint32 charge = RefusalCharge();
    using PairGetter = std::optional<qint32> (Settings::*)(const QString &, const QString &) const;
    using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);
    using IspGetter = std::optional<qint32> (Settings::*)(const QString &) const;
    using IspSetter = bool (Settings::*)(const QString &, qint32);
    struct PairCharge
    {
        PairGetter get;
        PairSetter set;
        qint32 amount;
    };
    struct IspCharge
    {
        IspGetter get;
        IspSetter set;
    };
    const PeriodKeys &day = PeriodOf(CountedPeriod::Day);
    const PeriodKeys &period = PeriodOf(CountedPeriod::BillingPeriod);
    const PairCharge pairCharges[] = {
        {day.time.current.get, day.time.current.set, charge},
        {period.time.current.get, period.time.current.set, charge},
        {day.count.current.get, day.count.current.set, 1},
        {period.count.current.get, period.count.current.set, 1},
    };
    const IspCharge ispCharges[] = {
        {day.total.current.get, day.total.current.set},
        {period.total.current.get, period.total.current.set},
    };
    {
        // One commit for the whole charge; a counter that cannot be read is skipped.
        SettingsStore::Transaction transaction(settings.store());
        for (const PairCharge &c : pairCharges) {
            if (const auto v = (settings.*c.get)(SupervisorName, isp))
                (settings.*c.set)(SupervisorName, isp, addClamped(*v, c.amount));
        }
        for (const IspCharge &c : ispCharges) {
            if (const auto v = (settings.*c.get)(isp))
                (settings.*c.set)(isp, addClamped(*v, charge));
        }
        transaction.commit();
    }

    return engine.probe().CloseInternetConnection() == 1 ? RefusalOutcome::HangUpFailed
                                                         : RefusalOutcome::HungUp;
}

void ShowIdentifiedUserFigures(Engine &engine, const QString &user)
{
    const EngineState &state = engine.state();
    if (!state.Connected || state.TimingActive)
        return;
    const Settings &settings = engine.settings();
    EngineWindows &windows = engine.windows();
    windows.ShowTimerDigits(FormatHms(state.SessionSeconds), 0);
    windows.ShowTimerDigits(FormatHms(settings.GetDayTime(user, state.CurrentIsp).value_or(0)), 1);
    windows.ShowTimerDigits(
        FormatHms(settings.GetBillingPeriodTime(user, state.CurrentIsp).value_or(0)), 2);
}
