#pragma once

#include "blackbox/DaySeries.h"
#include "blackbox/Projection.h"

#include <QDate>
#include <QString>
#include <QTime>

class BlackBox;
class LogReader;
class Settings;

// What the statistics window shows of one user on one ISP beyond the stored sums: the days of
// the previous and the current billing period, and where the current one is heading, in time
// and in data volume alike.
struct UsageOutlook
{
    // One counted amount: seconds of connection time, or bytes received + sent.
    struct Amount
    {
        qint64 used = 0;         // the pair's billing-period counter
        qint64 dayLimit = -1;    // the day limit, -1 for none
        qint64 periodLimit = -1; // the billing-period limit, -1 for none
        Projection projection;
    };

    DaySeries days;
    Amount time; // BillingPeriodTime, MaxDayTime, MaxBillingPeriodTime
    Amount
        volume; // BillingPeriodReceived + BillingPeriodSent, MaxDayVolume, MaxBillingPeriodVolume

    // Values that cannot be read count as 0 and no limit.
    static UsageOutlook For(const Settings &settings, const BlackBox &blackBox,
                            const LogReader &reader, const QString &user, const QString &isp,
                            QDate today, QTime timeOfDay);
};
