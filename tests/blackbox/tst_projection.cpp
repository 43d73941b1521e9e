/*
 * Checks how use so far is stretched over a whole period, and on which day it would meet a limit.
 * Projection::Of gets the amount used, the period's first day, the first day of the next period,
 * the present day and time, and a limit. The expected total is used x period seconds / elapsed
 * seconds, rounded to the nearest whole. Seconds and bytes go through the same arithmetic.
 */
#include "blackbox/Projection.h"

#include <QtTest>

// Lets the enum be stored in a QVariant, and so be a column of the test table. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Projection::Limit)

class tst_Projection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arithmetic_data();
    void arithmetic();
};

void tst_Projection::arithmetic_data()
{
    QTest::addColumn<qint64>("used");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("next");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QTime>("time");
    // -1 means that there is no limit.
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("projected");
    QTest::addColumn<Projection::Limit>("kind");
    QTest::addColumn<QDate>("limitDay");
    QTest::addColumn<qint64>("perDay"); // -1: not looked at

    const QDate mar1(2026, 3, 1);
    // The first day after the period, not its last day: daysTo from March 1 gives the full 31.
    const QDate apr1(2026, 4, 1);
    const QTime midnight(0, 0, 0);
    using L = Projection::Limit;
    // March has 31 days: ten hours in ten days is an hour a day, 31 hours by the end.
    QTest::newRow("no limit") << qint64(36000) << mar1 << apr1 << QDate(2026, 3, 11) << midnight
                              << qint64(-1) << qint64(111600) << L::None << QDate() << qint64(3600);
    // 72000 s at 3600 a day takes 20 days. That moment is midnight between the 20th and the 21st,
    // and it counts for the day that ends, the 20th.
    QTest::newRow("limit reached within the period")
        << qint64(36000) << mar1 << apr1 << QDate(2026, 3, 11) << midnight << qint64(72000)
        << qint64(111600) << L::WithinPeriod << QDate(2026, 3, 20) << qint64(3600);
    // The projection equals the limit exactly, which still counts as within the period.
    QTest::newRow("limit met in the period's last second")
        << qint64(36000) << mar1 << apr1 << QDate(2026, 3, 11) << midnight << qint64(111600)
        << qint64(111600) << L::WithinPeriod << QDate(2026, 3, 31) << qint64(3600);
    QTest::newRow("limit a second past the period's end")
        << qint64(36000) << mar1 << apr1 << QDate(2026, 3, 11) << midnight << qint64(111601)
        << qint64(111600) << L::AfterPeriod << QDate() << qint64(3600);
    // Used equal to the limit is already Reached, and the day is today. 918000 s have gone by, so
    // the total is 72000 x 2678400 / 918000 = 210070.6, rounded to 210071.
    QTest::newRow("limit already reached")
        << qint64(72000) << mar1 << apr1 << QDate(2026, 3, 11) << QTime(15, 0, 0) << qint64(72000)
        << qint64(210071) << L::Reached << QDate(2026, 3, 11) << qint64(-1);
    // At a rate of zero no day can be worked out for the limit, so there is a kind of its own and
    // an invalid date.
    QTest::newRow("nothing used yet")
        << qint64(0) << mar1 << apr1 << QDate(2026, 3, 11) << midnight << qint64(3600) << qint64(0)
        << L::NoUsage << QDate() << qint64(0);
    QTest::newRow("half a day into the period")
        << qint64(3600) << mar1 << apr1 << mar1 << QTime(12, 0, 0) << qint64(-1) << qint64(223200)
        << L::None << QDate() << qint64(7200);
    // 2678400 / 7 = 382628.57 and 86400 / 7 = 12342.86; both go up.
    QTest::newRow("rounded to the nearest second")
        << qint64(1) << mar1 << apr1 << mar1 << QTime(0, 0, 7) << qint64(-1) << qint64(382629)
        << L::None << QDate() << qint64(12343);
    // At the first midnight no time has gone by. Taking it as one second keeps the division from
    // being by zero.
    QTest::newRow("the period's first second counts as one")
        << qint64(1) << mar1 << apr1 << mar1 << midnight << qint64(-1) << qint64(2678400) << L::None
        << QDate() << qint64(86400);
    // Billing day 31: the February period runs from January 31 to February 27.
    QTest::newRow("a short period")
        << qint64(7 * 3600) << QDate(2026, 1, 31) << QDate(2026, 2, 28) << QDate(2026, 2, 7)
        << midnight << qint64(20 * 3600) << qint64(28 * 3600) << L::WithinPeriod
        << QDate(2026, 2, 19) << qint64(3600);
    // One second is missing from the full period, so the projection lies about 802 above the
    // counter and no longer fits a signed 32-bit number.
    QTest::newRow("the largest counter")
        << qint64(2147483647) << mar1 << apr1 << QDate(2026, 3, 31) << QTime(23, 59, 59)
        << qint64(-1) << qint64(2147484449) << L::None << QDate() << qint64(-1);
    // Bytes go by the same rule: 40 GB in ten days of March, 124 GB by its end, 100 GB met on
    // the 25th.
    QTest::newRow("data volume") << qint64(40'000'000'000) << mar1 << apr1 << QDate(2026, 3, 11)
                                 << midnight << qint64(100'000'000'000) << qint64(124'000'000'000)
                                 << L::WithinPeriod << QDate(2026, 3, 25) << qint64(4'000'000'000);
    // A petabyte times a month's seconds is past 64 bits on the way.
    QTest::newRow("a volume whose products pass 64 bits")
        << qint64(1'000'000'000'000'000) << mar1 << apr1 << QDate(2026, 3, 11) << midnight
        << qint64(2'000'000'000'000'000) << qint64(3'100'000'000'000'000) << L::WithinPeriod
        << QDate(2026, 3, 20) << qint64(100'000'000'000'000);
}

void tst_Projection::arithmetic()
{
    QFETCH(qint64, used);
    QFETCH(QDate, start);
    QFETCH(QDate, next);
    QFETCH(QDate, today);
    QFETCH(QTime, time);
    QFETCH(qint64, limit);
    QFETCH(qint64, projected);
    QFETCH(Projection::Limit, kind);
    QFETCH(QDate, limitDay);
    QFETCH(qint64, perDay);

    const Projection p = Projection::Of(used, start, next, today, time, limit);
    // The total must match exactly, the rate only roughly in the check after it. perDay is rounded
    // by up to half a unit, and multiplying by the days enlarges that: 12343 x 31 = 382633 against
    // 382629. One unit per day of the period is allowed.
    QCOMPARE(p.projectedTotal, projected);
    // The rate a day, times the period's days, is the projection (to rounding).
    QVERIFY(qAbs(p.perDay * start.daysTo(next) - projected) <= start.daysTo(next));
    QCOMPARE(p.limit, kind);
    QCOMPARE(p.limitDay, limitDay);
    // A negative value in the table skips the exact check of the rate; the rough one above has run
    // all the same.
    if (perDay >= 0)
        QCOMPARE(p.perDay, perDay);
}

QTEST_GUILESS_MAIN(tst_Projection)
#include "tst_projection.moc"
