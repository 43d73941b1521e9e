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
// the previous and the current billing period, and where the current one is heading.
struct UsageOutlook
{
    DaySeries days;
    Projection projection;
    qint64 used = 0;         // the pair's BillingPeriodTime
    qint32 dayLimit = -1;    // MaxDayTime
    qint32 periodLimit = -1; // MaxBillingPeriodTime

    // Values that cannot be read count as 0 and no limit.
    static UsageOutlook For(const Settings &settings, const BlackBox &blackBox,
                            const LogReader &reader, const QString &user, const QString &isp,
                            QDate today, QTime timeOfDay);
};
