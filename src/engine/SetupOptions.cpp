/*
 * Moves the Setup dialog's options between the settings and a SetupOptions value. Loading gives
 * each setting that is unreadable or out of range a form the dialog can show, and saving writes
 * the whole set in one transaction. Both walk Limits by index, so a warning's place in the array,
 * its Warning value and its row in Limits must stay in step.
 */
#include "engine/SetupOptions.h"

#include "base/TrimTrailing.h"
#include "settings/LimitKeys.h"
#include "settings/Settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The built-in texts of the limits' warnings, in the order of the limits' rows.
const std::array<const char *, 3> BuiltInWarnings = {
    QT_TRANSLATE_NOOP("SetupOptions",
                      "Warning! You have reached your maximum connect time this session!"),
    QT_TRANSLATE_NOOP("SetupOptions",
                      "Warning! You have reached your maximum connect time for today!"),
    QT_TRANSLATE_NOOP("SetupOptions",
                      "Warning! You have reached your maximum connect time this month!"),
};

} // namespace

QString SetupOptions::BuiltInWarning(Warning which)
{
    // The table holds the source texts, which are only marked for translation there. The lookup
    // runs on each call and must name the same context they were marked with, or it would find no
    // translation.
    return QCoreApplication::translate("SetupOptions", BuiltInWarnings[size_t(which)]);
}

SetupOptions LoadSetupOptions(const Settings &settings)
{
    SetupOptions options;
    // The Black box writer writes unless the setting reads 0, so an unreadable one means on.
    options.blackBox = settings.GetBlackbox().value_or(1) == 1;
    options.askBeforeTiming = settings.GetAskBeforeTiming().value_or(0) == 1;
    options.alwaysOnTop = settings.GetAlwaysOnTop().value_or(0) == 1;
    const qint32 tooltip = settings.GetTooltip().value_or(0);
    // An unreadable setting has become 0 by now and fails this check just as a stored 7 does, so
    // tooltip stays nullopt and a later save leaves the key alone.
    if (tooltip >= 1 && tooltip <= 4)
        options.tooltip = tooltip;
    for (size_t i = 0; i < Limits.size(); ++i) {
        const QString stored = (settings.*Limits[i].warningText)().value_or(QString());
        options.warnings[i] = TrimTrailing(stored).isEmpty()
                                  ? SetupOptions::BuiltInWarning(SetupOptions::Warning(i))
                                  : stored;
    }
    // A negative value means off, as the engine reads it.
    options.limitNoticeMinutes = std::clamp(settings.GetLimitNoticeMinutes().value_or(5), 0,
                                            SetupOptions::MaxLimitNoticeMinutes);
    // A stored 250 loads as 100, a stored -5 as 0, and an unreadable value as 90.
    options.volumeNoticePercent = std::clamp(settings.GetVolumeNoticePercent().value_or(90), 0,
                                             SetupOptions::MaxVolumeNoticePercent);
    return options;
}

bool SaveSetupOptions(Settings &settings, const SetupOptions &options)
{
    SettingsStore::Transaction transaction(settings.store());
    bool stored = true;
    // In each of these steps the setter stands before "&& stored", so it still runs after an
    // earlier one has failed.
    if (options.tooltip)
        stored = settings.SetTooltip(*options.tooltip) && stored;
    stored = settings.SetAlwaysOnTop(options.alwaysOnTop ? 1 : 0) && stored;
    stored = settings.SetBlackbox(options.blackBox ? 1 : 0) && stored;
    stored = settings.SetAskBeforeTiming(options.askBeforeTiming ? 1 : 0) && stored;
    for (size_t i = 0; i < Limits.size(); ++i)
        stored = (settings.*Limits[i].setWarningText)(options.warnings[i]) && stored;
    stored = settings.SetLimitNoticeMinutes(
                 std::clamp(options.limitNoticeMinutes, 0, SetupOptions::MaxLimitNoticeMinutes)) &&
             stored;
    stored = settings.SetVolumeNoticePercent(std::clamp(options.volumeNoticePercent, 0,
                                                        SetupOptions::MaxVolumeNoticePercent)) &&
             stored;
    // One refused value is enough to skip the commit, and the values written before it then go
    // with the transaction.
    return stored && transaction.commit();
}
