#include "blackbox/UsageOutlook.h"

#include "base/ByteFormat.h"
#include "blackbox/BlackBox.h"
#include "blackbox/HistoryReader.h"
#include "blackbox/LogReader.h"
#include "settings/Settings.h"

UsageOutlook UsageOutlook::For(const Settings &settings, const BlackBox &blackBox,
                               const LogReader &reader, const QString &user, const QString &isp,
                               QDate today, QTime timeOfDay)
{
    UsageOutlook outlook;
    const BillingPeriods periods = IspBillingPeriods(settings, isp, today);
    // From the connection history where it covers the periods; a history that cannot be read
    // leaves the lines, which are always written beside it.
    Result<DaySeries> days =
        HistoryReader(settings.store()).LoadDays(blackBox, user, isp, periods, reader);
    outlook.days = days ? std::move(*days) : LoadDaySeries(blackBox, user, isp, periods, reader);

    outlook.time.used = settings.GetBillingPeriodTime(user, isp).value_or(0);
    outlook.time.dayLimit = settings.GetMaxDayTime(user, isp).value_or(-1);
    outlook.time.periodLimit = settings.GetMaxBillingPeriodTime(user, isp).value_or(-1);
    outlook.volume.used = VolumeOf(settings.GetBillingPeriodReceived(user, isp).value_or(0),
                                   settings.GetBillingPeriodSent(user, isp).value_or(0))
                              .value_or(0);
    outlook.volume.dayLimit = settings.GetMaxDayVolume(user, isp).value_or(-1);
    outlook.volume.periodLimit = settings.GetMaxBillingPeriodVolume(user, isp).value_or(-1);
    // The stored counters, not the log: they are what the limits are tested against.
    for (Amount *amount : {&outlook.time, &outlook.volume})
        amount->projection = Projection::Of(amount->used, periods.currentStart, periods.nextStart,
                                            today, timeOfDay, amount->periodLimit);
    return outlook;
}
