#pragma once

#include <QString>

#include <array>
#include <optional>

class Settings;

// The options of the Setup dialog, as its controls show them and as Save stores them.
struct SetupOptions
{
    bool blackBox = true;
    bool askBeforeTiming = false;
    bool alwaysOnTop = false;
    // Which timer the caption and tooltip show: 1 Session, 2 Day, 3 Month, 4 none; nullopt when
    // the stored value is none of them (Save then leaves it as it is).
    std::optional<int> tooltip;
    // Session, day and month warning texts.
    std::array<QString, 3> warnings;
    // Minutes before a limit that its notice comes (LimitNoticeMinutes), 0 = no notices; shown
    // and stored within 0 to MaxLimitNoticeMinutes.
    int limitNoticeMinutes = 5;
    static constexpr int MaxLimitNoticeMinutes = 1440;
    // The share of a volume limit, in percent, at which its notice comes (VolumeNoticePercent),
    // 0 = no notices; shown and stored within 0 to MaxVolumeNoticePercent.
    int volumeNoticePercent = 90;
    static constexpr int MaxVolumeNoticePercent = 100;

    enum Warning { SessionWarning, DayWarning, MonthWarning };
    // What the Default buttons put into the boxes.
    static QString BuiltInWarning(Warning which);
};

// The stored options. A warning text that is empty once trailing blanks and NULs are dropped
// reads as the built-in text; any other text as stored. An option that cannot be read shows as
// its default.
SetupOptions LoadSetupOptions(const Settings &settings);

// Stores every option in one transaction (Tooltip only when one is chosen), the warning texts
// exactly as given, even empty. False when the store refused; nothing is stored then.
bool SaveSetupOptions(Settings &settings, const SetupOptions &options);
