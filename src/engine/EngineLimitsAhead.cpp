// The engine's look ahead at the limits: the notice some minutes before a limit and the time
// left shown beside the caption. Kept apart from the tick's own steps in Engine.cpp; the tick
// calls in at the end of its limit tests and of the caption's refresh.
#include "engine/Engine.h"

#include "base/DurationFormat.h"
#include "settings/LimitKeys.h"
#include "settings/Settings.h"

#include <QCoreApplication>

#include <limits>

namespace {

// The limits' rows are the warnings' order.
static_assert(static_cast<size_t>(EngineWindows::Warning::Session) == 0 &&
              static_cast<size_t>(EngineWindows::Warning::Day) == 1 &&
              static_cast<size_t>(EngineWindows::Warning::Month) == 2);

} // namespace

std::array<std::optional<qint32>, 3> Engine::limitCounters() const
{
    std::array<std::optional<qint32>, 3> counters;
    for (size_t row = 0; row < Limits.size(); ++row) {
        const LimitKeys &limit = Limits[row];
        counters[row] = limit.period ? counterValue(limit.period->time.current)
                                     : std::optional<qint32>(m_state.SessionSeconds);
    }
    return counters;
}

void Engine::noticeLimitsAhead(const std::array<std::optional<qint32>, 3> &counters,
                               const std::array<std::optional<qint32>, 3> &maxima)
{
    const qint32 ahead = options().leadSeconds;
    if (ahead <= 0)
        return;
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    for (size_t row = 0; row < Limits.size(); ++row) {
        const std::optional<qint32> &max = maxima[row];
        if (!max || !counters[row])
            continue;
        const auto which = static_cast<EngineWindows::Warning>(row);
        if (m_limitNotices.Observe(user, isp, which, *counters[row], *max, ahead))
            m_windows->ShowLimitNotice(which, LimitNotices::Text(which, *max - *counters[row]));
    }
}

std::optional<Engine::TimeLeft> Engine::NearestLimit() const
{
    if (!m_state.TimingActive || !m_state.ConnectionStarted)
        return std::nullopt;
    const std::array<std::optional<qint32>, 3> counters = limitCounters();
    std::optional<TimeLeft> nearest;
    for (size_t row = 0; row < Limits.size(); ++row) {
        const std::optional<qint32> max = options().maxima[row];
        if (!max || *max < 0 || !counters[row])
            continue;
        const qint64 left = std::max<qint64>(qint64(*max) - *counters[row], 0);
        if (!nearest || left < nearest->seconds)
            nearest = TimeLeft{static_cast<EngineWindows::Warning>(row), static_cast<qint32>(left)};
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
    if (!left || left->seconds > LargestHms)
        return QString();
    return QStringLiteral(" - ") + TimeLeftText(*left);
}
