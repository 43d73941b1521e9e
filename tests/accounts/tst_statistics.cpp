/*
 * Checks the time, connection count and average that Statistics::Compute derives from stored
 * counters, and the rounding done by Statistics::AverageText. fill() writes a known set of
 * counters into a new CoreFixture, a test calls Compute for one user and one ISP, and texts()
 * flattens the resulting figures for comparison. The remaining tests change that setup: a deleted
 * user, an unreadable counter, and sums too large to show. average() needs no fixture and feeds
 * text straight to AverageText.
 */
#include "CoreFixture.h"
#include "accounts/Removal.h"
#include "base/DurationFormat.h"
#include "blackbox/Statistics.h"

#include <QtTest>

namespace {
const QString S = SupervisorName;
const QString Ann = QStringLiteral("Ann");
const QString Bob = QStringLiteral("Bob");
const QString A = QStringLiteral("Alpha");
const QString B = QStringLiteral("Beta\\net"); // a backslash: the list holds its token

using Period = Statistics::Period;
using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);
using IspSetter = bool (Settings::*)(const QString &, qint32);

// Pointers to the three Settings setters that belong to one period, which let fill() write all
// periods with the same loop body. The time and number setters take a user and an ISP, while total
// takes only the ISP.
struct PeriodSetters
{
    PairSetter time;
    PairSetter number;
    IspSetter total;
};
// Rows are picked by position, so their order must match the numeric values of Statistics::Period.
// A swapped pair would write one period's counters under another's keys and sums() would fail for
// both.
const PeriodSetters Setters[] = {
    {&Settings::SetDayTime, &Settings::SetDayNbConnect, &Settings::SetTotalDayTime},
    {&Settings::SetBillingPeriodTime, &Settings::SetBillingPeriodNbConnect,
     &Settings::SetTotalBillingPeriodTime},
    {&Settings::SetLastDayTime, &Settings::SetLastDayNbConnect, &Settings::SetLastTotalDayTime},
    {&Settings::SetLastBillingPeriodTime, &Settings::SetLastBillingPeriodNbConnect,
     &Settings::SetLastTotalBillingPeriodTime},
};

// Ann and Bob on Alpha and Beta. Period p multiplies every counter by p + 1, so that a figure
// read from the wrong period's key shows.
void fill(CoreFixture &f)
{
    f.addUser(Ann);
    f.addUser(Bob);
    f.addIsp(A);
    f.addIsp(B);
    // Runs up to PeriodCount, so a period added there needs a row in Setters too, or the index
    // runs past the array.
    for (int p = 0; p < Statistics::PeriodCount; ++p) {
        const PeriodSetters &set = Setters[p];
        const int k = p + 1;
        (f.settings.*set.time)(Ann, A, 100 * k);
        (f.settings.*set.number)(Ann, A, 2 * k);
        (f.settings.*set.time)(Ann, B, 20 * k);
        (f.settings.*set.number)(Ann, B, 1 * k);
        (f.settings.*set.time)(Bob, A, 7 * k);
        (f.settings.*set.number)(Bob, A, 3 * k);
        (f.settings.*set.time)(Bob, B, 1000 * k);
        (f.settings.*set.number)(Bob, B, 4 * k);
        // The ISPs' own totals also hold time of users since deleted, and adjustments.
        (f.settings.*set.total)(A, 500 * k);
        (f.settings.*set.total)(B, 3000 * k);
    }
}

// Turns one set of figures into a list, so a single QCOMPARE covers time, number and average, in
// that order, and a failure reports the first differing index.
QStringList texts(const Statistics::Figures &figures)
{
    return {figures.time, figures.number, figures.average};
}
} // namespace

class tst_Statistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sums_data();
    void sums();
    void deletedUserStaysInTheIspTotal();
    void unreadableCounterIsLeftOut();
    void sumsPastTheLargestTime();
    void average_data();
    void average();
};

void tst_Statistics::sums_data()
{
    // The period travels as an int because sums() uses it both as the index into the computed
    // table and, plus one, as the factor k from fill().
    QTest::addColumn<int>("period");
    QTest::newRow("Day") << int(Period::Day);
    QTest::newRow("Month") << int(Period::Month);
    QTest::newRow("Last day") << int(Period::LastDay);
    QTest::newRow("Last month") << int(Period::LastMonth);
}

void tst_Statistics::sums()
{
    QFETCH(int, period);
    CoreFixture f;
    fill(f);
    const int k = period + 1;
    const auto hms = [](int s) { return FormatHms(s); };
    // Expected averages come from AverageText itself, so sums() proves only which time and count
    // are combined. The rounding is pinned separately by the literal values in average_data().
    const auto avg = [](int s, int n) {
        return Statistics::AverageText(FormatHms(s), QString::number(n));
    };

    const Statistics::Table ann = Statistics::Compute(f.settings, Ann, A);
    const Statistics::PeriodFigures &a = ann[size_t(period)];
    // Ann on every ISP: 100k + 20k seconds over 2k + k connections.
    QCOMPARE(texts(a.userAllIsps),
             (QStringList{hms(120 * k), QString::number(3 * k), avg(120 * k, 3 * k)}));
    QCOMPARE(texts(a.userThisIsp),
             (QStringList{hms(100 * k), QString::number(2 * k), avg(100 * k, 2 * k)}));
    // Alpha's own total; Ann's and Bob's connections on Alpha.
    QCOMPARE(texts(a.ispThisIsp),
             (QStringList{hms(500 * k), QString::number(5 * k), avg(500 * k, 5 * k)}));
    // Every ISP's total; every user's connections everywhere.
    QCOMPARE(texts(a.ispAllIsps),
             (QStringList{hms(3500 * k), QString::number(10 * k), avg(3500 * k, 10 * k)}));

    // Bob on Beta: the user frame follows the user, the ISP frame the ISP.
    const Statistics::Table bob = Statistics::Compute(f.settings, Bob, B);
    const Statistics::PeriodFigures &b = bob[size_t(period)];
    QCOMPARE(texts(b.userAllIsps),
             (QStringList{hms(1007 * k), QString::number(7 * k), avg(1007 * k, 7 * k)}));
    QCOMPARE(texts(b.userThisIsp),
             (QStringList{hms(1000 * k), QString::number(4 * k), avg(1000 * k, 4 * k)}));
    // The time is Beta's stored total, 3000k, not the 1020k that Ann's and Bob's own counters add
    // up to. The count has no stored total and is summed over users: 1k + 4k = 5k.
    QCOMPARE(texts(b.ispThisIsp),
             (QStringList{hms(3000 * k), QString::number(5 * k), avg(3000 * k, 5 * k)}));
    // The figures over all ISPs must not depend on the selected user or ISP, so both calls have to
    // agree.
    QCOMPARE(texts(b.ispAllIsps), texts(a.ispAllIsps));

    // Spot check of one period by hand, so the test does not only restate the sums.
    if (period == int(Period::Day)) {
        // With k = 1, Ann has 120 seconds over 3 connections, hence 40 seconds each; Beta has 3000
        // seconds over 5, hence 10 minutes.
        QCOMPARE(texts(a.userAllIsps), (QStringList{"000:02:00", "3", "000:00:40"}));
        QCOMPARE(texts(b.ispThisIsp), (QStringList{"000:50:00", "5", "000:10:00"}));
    }
}

void tst_Statistics::deletedUserStaysInTheIspTotal()
{
    CoreFixture f;
    fill(f);
    // Bob is deleted: his name and sections go, the ISPs' totals keep his time.
    const Result<Removal> deleted = DeleteUser(f.engine, Bob);
    QVERIFY2(deleted, qPrintable(deleted.problem()));
    QCOMPARE(deleted->what, Removal::What::Removed);
    QVERIFY(!f.settings.GetUserList()->contains(Bob));
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, Ann, B)[0];
    // Beta keeps its 3000 seconds, but Bob's 4 connections no longer count. Ann's single one is
    // left, so the average equals the whole time.
    QCOMPARE(texts(day.ispThisIsp), (QStringList{"000:50:00", "1", "000:50:00"}));
    // 3500 seconds over Ann's 3 connections is 1166.67, rounded to 1167, which is 19 minutes 27
    // seconds.
    QCOMPARE(texts(day.ispAllIsps), (QStringList{"000:58:20", "3", "000:19:27"}));
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:02:00", "3", "000:00:40"}));
}

void tst_Statistics::unreadableCounterIsLeftOut()
{
    CoreFixture f;
    fill(f);
    // Written through the store because SetDayTime takes a qint32 and could not produce text that
    // fails to parse.
    QVERIFY(f.store.PutValue(SettingsBase::pairSection(Ann, A), QStringLiteral("DayTime"),
                             QStringLiteral("not a number")));
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, Ann, A)[0];
    // Only the time is lost: Ann's 20 seconds on Beta remain, while the count is still 2 + 1. The
    // average is then 20 / 3, rounded to 7.
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:00:20", "3", "000:00:07"}));
    QCOMPARE(texts(day.userThisIsp), (QStringList{"000:00:00", "2", "000:00:00"}));
}

void tst_Statistics::sumsPastTheLargestTime()
{
    CoreFixture f;
    f.addIsp(A);
    f.addIsp(B);
    // Each counter fits "hhh:mm:ss"; their sum does not, nor does it fit 32 bits.
    f.settings.SetDayTime(S, A, 2147483000);
    f.settings.SetDayTime(S, B, 2147483000);
    f.settings.SetDayNbConnect(S, A, 2147483000);
    f.settings.SetDayNbConnect(S, B, 2147483000);
    f.settings.SetMaxDayTime(S, A, 3599999); // not a statistics key: no influence
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, S, A)[0];
    // The count is printed in full, 4294966000, so it must be summed in more than a signed 32-bit
    // integer. A time above 3599999 seconds (999:59:59) is shown as zeros, and its average follows
    // that text.
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:00:00", "4294966000", "000:00:00"}));
    // 2147483000 seconds on one ISP is already above 3599999, so zeros appear here without any
    // summing.
    QCOMPARE(texts(day.userThisIsp), (QStringList{"000:00:00", "2147483000", "000:00:00"}));

    // The boundary case: 3599999 + 1 is exactly 1000 hours, one second more than three hour digits
    // can show.
    f.settings.SetDayTime(S, A, 3599999);
    f.settings.SetDayTime(S, B, 1);
    QCOMPARE(Statistics::Compute(f.settings, S, A)[0].userAllIsps.time,
             QStringLiteral("000:00:00"));
}

void tst_Statistics::average_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("average");
    // Exact halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and 1.5 becomes 2.
    // Rounding halves always up would fail this row, and always down the next two.
    QTest::newRow("5 over 2: the half goes down to even") << "000:00:05"
                                                          << "2"
                                                          << "000:00:02";
    QTest::newRow("7 over 2: the half goes up to even") << "000:00:07"
                                                        << "2"
                                                        << "000:00:04";
    QTest::newRow("3 over 2") << "000:00:03"
                              << "2"
                              << "000:00:02";
    QTest::newRow("below a half") << "000:00:04"
                                  << "3"
                                  << "000:00:01";
    QTest::newRow("above a half") << "000:00:05"
                                  << "3"
                                  << "000:00:02";
    // A count of zero must give a zero average instead of a division by zero.
    QTest::newRow("no connection") << "001:00:00"
                                   << "0"
                                   << "000:00:00";
    QTest::newRow("a time shown as 000:00:00") << "000:00:00"
                                               << "12"
                                               << "000:00:00";
    QTest::newRow("hours") << "100:00:00"
                           << "3"
                           << "033:20:00";
    QTest::newRow("largest over 1") << "999:59:59"
                                    << "1"
                                    << "999:59:59";
    // This count exceeds a signed 32-bit integer, so parsing it as an int would fail. The true
    // quotient is under a thousandth of a second and rounds to zero.
    QTest::newRow("a count beyond 32 bits") << "999:59:59"
                                            << "4294966000"
                                            << "000:00:00";
}

void tst_Statistics::average()
{
    QFETCH(QString, time);
    QFETCH(QString, number);
    QFETCH(QString, average);
    QCOMPARE(Statistics::AverageText(time, number), average);
}

QTEST_GUILESS_MAIN(tst_Statistics)
#include "tst_statistics.moc"
