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

// The bytes left before a limit at which its notice comes: what lies past percent of it.
qint64 volumeLead(qint64 max, qint32 percent)
{
    if (percent <= 0)
        return 0;
    return max - (max / 100 * percent + max % 100 * percent / 100);
}

// The seconds until left more bytes are moved at the session's average rate so far (moved bytes
// in seconds); without bytes moved yet (or known), longer than any time limit.
qint32 secondsAtRate(qint64 left, qint64 moved, qint32 seconds)
{
    if (moved <= 0 || seconds <= 0)
        return std::numeric_limits<qint32>::max();
    // left / (moved / seconds), rounded up, without overflow.
    const long double time =
        static_cast<long double>(left) * seconds / static_cast<long double>(moved);
    return time >= static_cast<long double>(std::numeric_limits<qint32>::max())
               ? std::numeric_limits<qint32>::max()
               : static_cast<qint32>(std::ceil(time));
}

} // namespace

LimitValues Engine::limitCounters() const
{
    LimitValues counters;
    const std::optional<LiveConnection> &live = m_settings.store().live();
    // A period's bytes: from the live row while there is one, else as stored.
    const auto bytes = [&](const PeriodKeys::PairBytesKey &key) -> std::optional<qint64> {
        if (live)
            return live->value(LiveConnection::counterOf(key.key));
        return (m_settings.*key.get)(m_state.CurrentUser, m_state.CurrentIsp);
    };
    for (const PairLimit &limit : PairLimits) {
        std::optional<qint64> &counter = counters[static_cast<size_t>(limit.which)];
        if (!limit.period)
            counter = m_state.SessionSeconds;
        else if (!limit.volume)
            counter = counterValue(limit.period->time.current);
        else
            counter =
                VolumeOf(bytes(limit.period->received.current), bytes(limit.period->sent.current));
    }
    return counters;
}

void Engine::noticeLimitsAhead(const LimitValues &counters)
{
    const QString &user = m_state.CurrentUser;
    const QString &isp = m_state.CurrentIsp;
    // A time limit's notice comes the lead time before it, a volume limit's when the share
    // chosen of it is used; either kind is off at 0.
    const qint32 ahead = options().leadSeconds;
    const qint32 percent = options().volumeNoticePercent;
    for (const PairLimit &limit : PairLimits) {
        const auto row = static_cast<size_t>(limit.which);
        const std::optional<qint64> &max = options().maxima[row];
        if ((limit.volume ? percent : ahead) <= 0 || !max || !counters[row])
            continue;
        const qint64 lead = limit.volume ? volumeLead(*max, percent) : ahead;
        if (!m_limitNotices.Observe(user, isp, limit.which, *counters[row], *max, lead))
            continue;
        const qint64 left = *max - *counters[row];
        m_windows->ShowLimitNotice(
            limit.which, limit.volume ? LimitNotices::VolumeText(limit.which, percent, left)
                                      : LimitNotices::Text(limit.which, static_cast<qint32>(left)));
    }
}

std::optional<Engine::TimeLeft> Engine::nearestLimit(const LimitValues &counters) const
{
    if (!limitsApply())
        return std::nullopt;
    // A volume limit comes at the session's average rate so far.
    const qint64 moved =
        std::max<qint64>(m_state.SessionReceived, 0) + std::max<qint64>(m_state.SessionSent, 0);
    std::optional<TimeLeft> nearest;
    for (const PairLimit &limit : PairLimits) {
        const auto row = static_cast<size_t>(limit.which);
        const std::optional<qint64> &max = options().maxima[row];
        if (!max || *max < 0 || !counters[row])
            continue;
        const qint64 left = std::max<qint64>(*max - *counters[row], 0);
        const TimeLeft candidate =
            limit.volume
                ? TimeLeft{limit.which, secondsAtRate(left, moved, m_state.SessionSeconds), left}
                : TimeLeft{limit.which, static_cast<qint32>(left), std::nullopt};
        if (!nearest || candidate.seconds < nearest->seconds)
            nearest = candidate;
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

QString Engine::timeLeftSuffix(const std::optional<TimeLeft> &left)
{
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
