// The engine's look ahead at the limits: the notice some minutes before a limit and the time
// left shown beside the caption. Kept apart from the tick's own steps in Engine.cpp; the tick
// calls in at the end of its limit tests and of the caption's refresh.
#include "engine/Engine.h"

#include "base/ByteFormat.h"
#include "base/DurationFormat.h"
#include "settings/LimitKeys.h"
#include "settings/Settings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The limits' rows are the warnings' order.
static_assert(static_cast<size_t>(EngineWindows::Warning::Session) == 0 &&
              static_cast<size_t>(EngineWindows::Warning::Day) == 1 &&
              static_cast<size_t>(EngineWindows::Warning::Month) == 2);
// The volume limits' warnings follow, in VolumeLimits' order.
static_assert(static_cast<size_t>(EngineWindows::Warning::DayVolume) == Limits.size() &&
              static_cast<size_t>(EngineWindows::Warning::MonthVolume) == Limits.size() + 1 &&
              VolumeLimits.size() == 2 && EngineWindows::WarningCount == 5);

EngineWindows::Warning volumeWarning(size_t v)
{
    return static_cast<EngineWindows::Warning>(Limits.size() + v);
}

// The bytes left before a limit at which its notice comes: what lies past percent of it.
qint64 volumeLead(qint64 max, qint32 percent)
{
    if (percent <= 0)
        return 0;
    return max - (max / 100 * percent + max % 100 * percent / 100);
}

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

std::array<std::optional<qint64>, 2> Engine::volumeCounters() const
{
    std::array<std::optional<qint64>, 2> volumes;
    const std::optional<LiveConnection> &live = m_settings.store().live();
    for (size_t v = 0; v < VolumeLimits.size(); ++v) {
        const PeriodKeys &period = *VolumeLimits[v].period;
        std::optional<qint64> received;
        std::optional<qint64> sent;
        if (live) {
            received = live->value(LiveConnection::counterOf(period.received.current.key));
            sent = live->value(LiveConnection::counterOf(period.sent.current.key));
        } else {
            received =
                (m_settings.*period.received.current.get)(m_state.CurrentUser, m_state.CurrentIsp);
            sent = (m_settings.*period.sent.current.get)(m_state.CurrentUser, m_state.CurrentIsp);
        }
        volumes[v] = VolumeOf(received, sent);
    }
    return volumes;
}

void Engine::noticeLimitsAhead(const std::array<std::optional<qint32>, 3> &counters,
                               const std::array<std::optional<qint32>, 3> &maxima,
                               const std::array<std::optional<qint64>, 2> &volumes)
{
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    // A volume limit's notice when the share chosen of it is used.
    if (const qint32 percent = options().volumeNoticePercent; percent > 0) {
        for (size_t v = 0; v < VolumeLimits.size(); ++v) {
            const std::optional<qint64> &max = options().volumeMaxima[v];
            if (!max || !volumes[v])
                continue;
            const EngineWindows::Warning which = volumeWarning(v);
            if (m_limitNotices.Observe(user, isp, which, *volumes[v], *max,
                                       volumeLead(*max, percent)))
                m_windows->ShowLimitNotice(
                    which, LimitNotices::VolumeText(which, percent, *max - *volumes[v]));
        }
    }
    const qint32 ahead = options().leadSeconds;
    if (ahead <= 0)
        return;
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
            nearest = TimeLeft{static_cast<EngineWindows::Warning>(row), static_cast<qint32>(left),
                               std::nullopt};
    }
    // A volume limit comes at the session's average rate so far; without bytes moved yet (or
    // known), it comes after any time limit.
    const qint64 moved =
        std::max<qint64>(m_state.SessionReceived, 0) + std::max<qint64>(m_state.SessionSent, 0);
    const std::array<std::optional<qint64>, 2> volumes = volumeCounters();
    for (size_t v = 0; v < VolumeLimits.size(); ++v) {
        const std::optional<qint64> max = options().volumeMaxima[v];
        if (!max || *max < 0 || !volumes[v])
            continue;
        const qint64 left = std::max<qint64>(*max - *volumes[v], 0);
        qint64 seconds = std::numeric_limits<qint32>::max();
        if (moved > 0 && m_state.SessionSeconds > 0) {
            // left / (moved / SessionSeconds), rounded up, without overflow.
            const long double time = static_cast<long double>(left) * m_state.SessionSeconds /
                                     static_cast<long double>(moved);
            seconds = time >= static_cast<long double>(std::numeric_limits<qint32>::max())
                          ? std::numeric_limits<qint32>::max()
                          : static_cast<qint64>(std::ceil(time));
        }
        if (!nearest || seconds < nearest->seconds)
            nearest = TimeLeft{volumeWarning(v), static_cast<qint32>(seconds), left};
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
    case EngineWindows::Warning::DayVolume:
        which = QT_TRANSLATE_NOOP("Engine", "%1 left (day)");
        break;
    case EngineWindows::Warning::Month:
    case EngineWindows::Warning::MonthVolume:
        which = QT_TRANSLATE_NOOP("Engine", "%1 left (month)");
        break;
    }
    return QCoreApplication::translate("Engine", which)
        .arg(left.bytes ? FormatBytes(*left.bytes) : FormatHms(left.seconds));
}

QString Engine::timeLeftSuffix()
{
    const std::optional<TimeLeft> left = NearestLimit();
    // Past 999:59:59 the digits cannot say it; a limit that far off is not near either.
    if (!left || (!left->bytes && left->seconds > LargestHms))
        return QString();
    const ShownLeft shown{left->which, left->bytes ? 0 : left->seconds,
                          left->bytes ? std::optional(ShowBytes(*left->bytes)) : std::nullopt};
    if (shown != m_shownLeft) {
        m_shownLeft = shown;
        m_shownLeftText = QStringLiteral(" - ") + TimeLeftText(*left);
    }
    return m_shownLeftText;
}
