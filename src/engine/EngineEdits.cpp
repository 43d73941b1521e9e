// The operations the windows call on the engine: the Supervisor's edits of a pair's limits and
// counters and of an ISP's billing day, and what the main window and its secondary windows tell
// the engine about themselves.
#include "engine/Engine.h"

#include "engine/SetupOptions.h"
#include "settings/LimitKeys.h"
#include "settings/Settings.h"

Outcome Engine::SetBillingDate(const QString &isp, qint32 day)
{
    invalidateOptions();
    if (!m_settings.SetResetDate(isp, day))
        return Outcome::Failed(m_settings.store().lastError());
    return Outcome::Ok();
}

std::optional<qint32> Engine::BillingDate(const QString &isp) const
{
    return m_settings.GetResetDate(isp);
}

Outcome Engine::SaveTimeLimits(const QString &user, const QString &isp, const TimeLimits &limits)
{
    invalidateOptions();
    return ::SaveTimeLimits(m_settings, user, isp, limits);
}

Outcome Engine::AdjustCounters(const QString &user, const QString &isp,
                               const CounterAdjustment &adjustment)
{
    invalidateOptions();
    if (Outcome free = CountersFree(m_state, isp); !free)
        return free;
    return ::AdjustCounters(m_settings, user, isp, adjustment);
}

Outcome Engine::ResetCounters(const QString &user, const QString &isp, bool day, bool month)
{
    invalidateOptions();
    if (Outcome free = CountersFree(m_state, isp); !free)
        return free;
    return ::ResetCounters(m_settings, user, isp, day, month);
}

std::optional<QString> Engine::WarningText(EngineWindows::Warning which) const
{
    // The volume limits' windows have fixed texts of their own.
    const auto row = static_cast<size_t>(which);
    if (row >= Limits.size())
        return std::nullopt;
    return (m_settings.*Limits[row].warningText)();
}

SetupOptions Engine::Options() const
{
    return LoadSetupOptions(m_settings);
}

Outcome Engine::SaveOptions(const SetupOptions &options)
{
    invalidateOptions();
    if (!SaveSetupOptions(m_settings, options))
        return Outcome::Failed(m_settings.store().lastError());
    return Outcome::Ok();
}

void Engine::StoreMainWindowPlace(QPoint twips)
{
    // Written only when it moved: a store that is not needed is not risked.
    if (m_settings.GetXPos() != twips.x())
        m_settings.SetXPos(twips.x());
    if (m_settings.GetYPos() != twips.y())
        m_settings.SetYPos(twips.y());
}

void Engine::StoreBlackBoxSize(QSize pixels)
{
    m_settings.SetBlackboxWidth(pixels.width());
    m_settings.SetBlackboxHeight(pixels.height());
}

void Engine::SetTimerInCaption(bool shown)
{
    m_state.TimerInCaption = shown;
}

void Engine::WindowOpened()
{
    ++m_state.OpenWindowCount;
}

void Engine::WindowClosed()
{
    --m_state.OpenWindowCount;
}
