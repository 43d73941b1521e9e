#include "blackbox/Statistics.h"

#include "base/ByteFormat.h"
#include "base/DurationFormat.h"
#include "base/IspName.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"

#include <limits>
#include <optional>

namespace Statistics {
namespace {

using PairGetter = PeriodKeys::PairGetter;
using IspGetter = PeriodKeys::IspGetter;
using PairBytesGetter = PeriodKeys::PairGetterOf<qint64>;
using IspBytesGetter = PeriodKeys::IspGetterOf<qint64>;

// Where each of the table's periods takes its figures from: the pair's time, number and bytes,
// the ISP's own totals.
struct FigureKeys
{
    PairGetter time;
    PairGetter number;
    IspGetter ispTotal;
    PairBytesGetter received;
    PairBytesGetter sent;
    IspBytesGetter ispReceived;
    IspBytesGetter ispSent;
};

constexpr FigureKeys figureKeys(CountedPeriod counted, bool last)
{
    const PeriodKeys &p = PeriodOf(counted);
    const auto of = [last](const auto &counter) {
        return last ? counter.last.get : counter.current.get;
    };
    return FigureKeys{of(p.time), of(p.count),         of(p.total),    of(p.received),
                      of(p.sent), of(p.totalReceived), of(p.totalSent)};
}

constexpr std::array<FigureKeys, PeriodCount> Keys = {{
    figureKeys(CountedPeriod::Day, false),
    figureKeys(CountedPeriod::BillingPeriod, false),
    figureKeys(CountedPeriod::Day, true),
    figureKeys(CountedPeriod::BillingPeriod, true),
}};

// Sums are 64 bits wide: many 32-bit counters cannot overflow them.
struct Sum
{
    qint64 time = 0;
    qint64 number = 0;
    qint64 received = 0;
    qint64 sent = 0;
};

void add(qint64 &sum, const std::optional<qint32> &value)
{
    if (value)
        sum += *value;
}

// Bytes are 64-bit already: a sum that would pass the largest stays at it, and a negative value
// (which no counter should hold) is left out like one that cannot be read.
void add(qint64 &sum, const std::optional<qint64> &value)
{
    if (!value || *value < 0)
        return;
    sum = *value > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max()
                                                            : sum + *value;
}

qint64 both(const Sum &sum)
{
    return *VolumeOf(sum.received, sum.sent);
}

QString timeText(qint64 seconds)
{
    // Past what "hhh:mm:ss" holds (or below zero) the text is "000:00:00", as for one counter.
    if (seconds < 0 || seconds > std::numeric_limits<qint32>::max())
        return FormatHms(-1);
    return FormatHms(static_cast<qint32>(seconds));
}

Figures figures(const Sum &sum)
{
    Figures f{timeText(sum.time),        QString::number(sum.number), QString(),
              FormatBytes(sum.received), FormatBytes(sum.sent),       FormatBytes(both(sum))};
    f.average = AverageText(f.time, f.number);
    return f;
}

QStringList listed(const std::optional<QString> &list)
{
    return list ? NameLists::Names(*list) : QStringList();
}

} // namespace

Table Compute(const Settings &settings, const QString &user, const QString &isp)
{
    const QStringList users = listed(settings.GetUserList());
    QStringList isps;
    for (const QString &token : listed(settings.GetIspList()))
        isps.append(IspNameFromToken(token));

    Table table;
    for (int p = 0; p < PeriodCount; ++p) {
        const FigureKeys &keys = Keys[size_t(p)];
        Sum userAll, userThis, ispAll, ispThis;

        add(userThis.time, (settings.*keys.time)(user, isp));
        add(userThis.number, (settings.*keys.number)(user, isp));
        add(userThis.received, (settings.*keys.received)(user, isp));
        add(userThis.sent, (settings.*keys.sent)(user, isp));
        add(ispThis.time, (settings.*keys.ispTotal)(isp));
        add(ispThis.received, (settings.*keys.ispReceived)(isp));
        add(ispThis.sent, (settings.*keys.ispSent)(isp));
        for (const QString &u : users)
            add(ispThis.number, (settings.*keys.number)(u, isp));

        for (const QString &i : isps) {
            add(userAll.time, (settings.*keys.time)(user, i));
            add(userAll.number, (settings.*keys.number)(user, i));
            add(userAll.received, (settings.*keys.received)(user, i));
            add(userAll.sent, (settings.*keys.sent)(user, i));
            add(ispAll.time, (settings.*keys.ispTotal)(i));
            add(ispAll.received, (settings.*keys.ispReceived)(i));
            add(ispAll.sent, (settings.*keys.ispSent)(i));
            for (const QString &u : users)
                add(ispAll.number, (settings.*keys.number)(u, i));
        }

        table[size_t(p)] = {figures(userAll), figures(userThis), figures(ispAll), figures(ispThis)};
    }
    return table;
}

QString AverageText(const QString &timeText, const QString &numberText)
{
    bool ok = false;
    const qint64 number = numberText.toLongLong(&ok);
    if (!ok || number <= 0)
        return FormatHms(0);
    const qint64 time = ParseHms(timeText);
    qint64 average = time / number;
    const qint64 rest = time % number;
    // To the nearest second; exactly half way goes to the even neighbour.
    if (2 * rest > number || (2 * rest == number && average % 2 != 0))
        ++average;
    return FormatHms(static_cast<qint32>(average)); // never above the time itself
}

} // namespace Statistics
