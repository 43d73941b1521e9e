// The engine's look ahead at the limits: the notice some minutes before a limit and the time
// left shown beside the caption. Kept apart from the tick's own steps in Engine.cpp; the tick
// calls in at the end of its limit tests and of the caption's refresh.
#include "engine/Engine.h"

#include "base/DurationFormat.h"
#include "settings/Settings.h"

#include <QCoreApplication>

#include <limits>

namespace {

using PairGetter = std::optional<qint32> (Settings::*)(const QString &, const QString &) const;

// The three limits in the order of the digit rows.
struct AheadLimit
{
    EngineWindows::Warning which;
    PairGetter max;
};
constexpr std::array<AheadLimit, 3> AheadLimits = {{
    {EngineWindows::Warning::Session, &Settings::GetMaxSessionTime},
    {EngineWindows::Warning::Day, &Settings::GetMaxDayTime},
    {EngineWindows::Warning::Month, &Settings::GetMaxBillingPeriodTime},
}};

// The lead time in seconds; 0 when the notices are off. Minutes past what 32 bits of seconds
// hold mean "as early as possible".
qint32 leadSeconds(const Settings &settings)
{
    const qint32 minutes = settings.GetLimitNoticeMinutes().value_or(0);
    if (minutes <= 0)
        return 0;
    return minutes > std::numeric_limits<qint32>::max() / 60 ? std::numeric_limits<qint32>::max()
                                                             : minutes * 60;
}

} // namespace

void Engine::noticeLimitsAhead(const std::array<std::optional<qint32>, 3> &counters,
                               const std::array<std::optional<qint32>, 3> &maxima)
{
    const qint32 ahead = leadSeconds(m_settings);
    if (ahead <= 0)
        return;
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    for (size_t row = 0; row < AheadLimits.size(); ++row) {
        const std::optional<qint32> &max = maxima[row];
        if (!max || !counters[row])
            continue;
        if (m_limitNotices.Observe(user, isp, AheadLimits[row].which, *counters[row], *max, ahead))
            m_windows->ShowLimitNotice(
                AheadLimits[row].which,
                LimitNotices::Text(AheadLimits[row].which, *max - *counters[row]));
    }
}

std::optional<Engine::TimeLeft> Engine::NearestLimit() const
{
    if (!m_state.TimingActive || !m_state.ConnectionStarted)
        return std::nullopt;
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    const std::array<std::optional<qint32>, 3> counters = {
        m_state.SessionSeconds, m_settings.GetDayTime(user, isp),
        m_settings.GetBillingPeriodTime(user, isp)};
    std::optional<TimeLeft> nearest;
    for (size_t row = 0; row < AheadLimits.size(); ++row) {
        const std::optional<qint32> max = (m_settings.*AheadLimits[row].max)(user, isp);
        if (!max || *max < 0 || !counters[row])
            continue;
        const qint64 left = std::max<qint64>(qint64(*max) - *counters[row], 0);
        if (!nearest || left < nearest->seconds)
            nearest = TimeLeft{AheadLimits[row].which, static_cast<qint32>(left)};
    }
    return nearest;
}

QString Engine::TimeLeftText(const TimeLeft &left)
{
    const char *which = nullptr;
    switch (left.which) {
    case EngineWindows::Warning::Session:
        which = QT_TRANSLATE_NOOP("Engine", "%1 left (session)");
        break;
    case EngineWindows::Warning::Day:
        which = QT_TRANSLATE_NOOP("Engine", "%1 left (day)");
        break;
    case EngineWindows::Warning::Month:
        which = QT_TRANSLATE_NOOP("Engine", "%1 left (month)");
        break;
    }
    return QCoreApplication::translate("Engine", which).arg(FormatHms(left.seconds));
}

QString Engine::timeLeftSuffix() const
{
    const std::optional<TimeLeft> left = NearestLimit();
    // Past 999:59:59 the digits cannot say it; a limit that far off is not near either.
    if (!left || left->seconds > 999 * 3600 + 59 * 60 + 59)
        return QString();
    return QStringLiteral(" - ") + TimeLeftText(*left);
}
