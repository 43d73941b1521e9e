#include "engine/SetupOptions.h"

#include "base/TrimTrailing.h"
#include "settings/Settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using TextGetter = std::optional<QString> (Settings::*)() const;
using TextSetter = bool (Settings::*)(const QString &);

struct WarningKey
{
    TextGetter get;
    TextSetter set;
    const char *builtIn;
};

const std::array<WarningKey, 3> WarningKeys = {{
    {&Settings::GetSessionWarning, &Settings::SetSessionWarning,
     QT_TRANSLATE_NOOP("SetupOptions",
                       "Warning! You have reached your maximum connect time this session!")},
    {&Settings::GetDayWarning, &Settings::SetDayWarning,
     QT_TRANSLATE_NOOP("SetupOptions",
                       "Warning! You have reached your maximum connect time for today!")},
    {&Settings::GetBillingPeriodWarning, &Settings::SetBillingPeriodWarning,
     QT_TRANSLATE_NOOP("SetupOptions",
                       "Warning! You have reached your maximum connect time this month!")},
}};

} // namespace

QString SetupOptions::BuiltInWarning(Warning which)
{
    return QCoreApplication::translate("SetupOptions", WarningKeys[size_t(which)].builtIn);
}

SetupOptions LoadSetupOptions(const Settings &settings)
{
    SetupOptions options;
    // The Black box writer writes unless the setting reads 0, so an unreadable one means on.
    options.blackBox = settings.GetBlackbox().value_or(1) == 1;
    options.askBeforeTiming = settings.GetAskBeforeTiming().value_or(0) == 1;
    options.alwaysOnTop = settings.GetAlwaysOnTop().value_or(0) == 1;
    const qint32 tooltip = settings.GetTooltip().value_or(0);
    if (tooltip >= 1 && tooltip <= 4)
        options.tooltip = tooltip;
    for (size_t i = 0; i < WarningKeys.size(); ++i) {
        const QString stored = (settings.*WarningKeys[i].get)().value_or(QString());
        options.warnings[i] = TrimTrailing(stored).isEmpty()
                                  ? SetupOptions::BuiltInWarning(SetupOptions::Warning(i))
                                  : stored;
    }
    // A negative value means off, as the engine reads it.
    options.limitNoticeMinutes = std::clamp(settings.GetLimitNoticeMinutes().value_or(5), 0,
                                            SetupOptions::MaxLimitNoticeMinutes);
    return options;
}

bool SaveSetupOptions(Settings &settings, const SetupOptions &options)
{
    SettingsStore::Transaction transaction(settings.store());
    bool stored = true;
    if (options.tooltip)
        stored = settings.SetTooltip(*options.tooltip) && stored;
    stored = settings.SetAlwaysOnTop(options.alwaysOnTop ? 1 : 0) && stored;
    stored = settings.SetBlackbox(options.blackBox ? 1 : 0) && stored;
    stored = settings.SetAskBeforeTiming(options.askBeforeTiming ? 1 : 0) && stored;
    for (size_t i = 0; i < WarningKeys.size(); ++i)
        stored = (settings.*WarningKeys[i].set)(options.warnings[i]) && stored;
    stored = settings.SetLimitNoticeMinutes(std::clamp(options.limitNoticeMinutes, 0,
                                                       SetupOptions::MaxLimitNoticeMinutes)) &&
             stored;
    return stored && transaction.commit();
}
