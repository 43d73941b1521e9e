#include "BlackBoxFixture.h"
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

struct PeriodSetters
{
    PairSetter time;
    PairSetter number;
    IspSetter total;
};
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
void fill(BlackBoxFixture &f)
{
    f.addUser(Ann);
    f.addUser(Bob);
    f.addIsp(A);
    f.addIsp(B);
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
    void unreadableCounterIsLeftOut();
    void sumsPastTheLargestTime();
    void average_data();
    void average();
};

void tst_Statistics::sums_data()
{
    // Each frame's time, number and average, written out.
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("annAllIsps"); // Ann on every ISP: 100k + 20k s, 2k + k
    QTest::addColumn<QStringList>("annOnAlpha"); // Ann on Alpha
    QTest::addColumn<QStringList>("alphaTotal"); // Alpha's own total; Ann's and Bob's connections
    QTest::addColumn<QStringList>("everyIsp");   // every ISP's total; everyone's connections
    QTest::addColumn<QStringList>("bobAllIsps"); // Bob on every ISP
    QTest::addColumn<QStringList>("bobOnBeta");  // Bob on Beta
    QTest::addColumn<QStringList>("betaTotal");  // Beta's own total; Ann's and Bob's connections
    QTest::newRow("Day") << int(Period::Day) << QStringList{"000:02:00", "3", "000:00:40"}
                         << QStringList{"000:01:40", "2", "000:00:50"}
                         << QStringList{"000:08:20", "5", "000:01:40"}
                         << QStringList{"000:58:20", "10", "000:05:50"}
                         << QStringList{"000:16:47", "7", "000:02:24"}
                         << QStringList{"000:16:40", "4", "000:04:10"}
                         << QStringList{"000:50:00", "5", "000:10:00"};
    QTest::newRow("Month") << int(Period::Month) << QStringList{"000:04:00", "6", "000:00:40"}
                           << QStringList{"000:03:20", "4", "000:00:50"}
                           << QStringList{"000:16:40", "10", "000:01:40"}
                           << QStringList{"001:56:40", "20", "000:05:50"}
                           << QStringList{"000:33:34", "14", "000:02:24"}
                           << QStringList{"000:33:20", "8", "000:04:10"}
                           << QStringList{"001:40:00", "10", "000:10:00"};
    QTest::newRow("Last day") << int(Period::LastDay) << QStringList{"000:06:00", "9", "000:00:40"}
                              << QStringList{"000:05:00", "6", "000:00:50"}
                              << QStringList{"000:25:00", "15", "000:01:40"}
                              << QStringList{"002:55:00", "30", "000:05:50"}
                              << QStringList{"000:50:21", "21", "000:02:24"}
                              << QStringList{"000:50:00", "12", "000:04:10"}
                              << QStringList{"002:30:00", "15", "000:10:00"};
    QTest::newRow("Last month") << int(Period::LastMonth)
                                << QStringList{"000:08:00", "12", "000:00:40"}
                                << QStringList{"000:06:40", "8", "000:00:50"}
                                << QStringList{"000:33:20", "20", "000:01:40"}
                                << QStringList{"003:53:20", "40", "000:05:50"}
                                << QStringList{"001:07:08", "28", "000:02:24"}
                                << QStringList{"001:06:40", "16", "000:04:10"}
                                << QStringList{"003:20:00", "20", "000:10:00"};
}

void tst_Statistics::sums()
{
    QFETCH(int, period);
    QFETCH(QStringList, annAllIsps);
    QFETCH(QStringList, annOnAlpha);
    QFETCH(QStringList, alphaTotal);
    QFETCH(QStringList, everyIsp);
    QFETCH(QStringList, bobAllIsps);
    QFETCH(QStringList, bobOnBeta);
    QFETCH(QStringList, betaTotal);
    BlackBoxFixture f;
    fill(f);

    const Statistics::PeriodFigures a = Statistics::Compute(f.settings, Ann, A)[size_t(period)];
    QCOMPARE(texts(a.userAllIsps), annAllIsps);
    QCOMPARE(texts(a.userThisIsp), annOnAlpha);
    QCOMPARE(texts(a.ispThisIsp), alphaTotal);
    QCOMPARE(texts(a.ispAllIsps), everyIsp);

    // Bob on Beta: the user frame follows the user, the ISP frame the ISP.
    const Statistics::PeriodFigures b = Statistics::Compute(f.settings, Bob, B)[size_t(period)];
    QCOMPARE(texts(b.userAllIsps), bobAllIsps);
    QCOMPARE(texts(b.userThisIsp), bobOnBeta);
    QCOMPARE(texts(b.ispThisIsp), betaTotal);
    QCOMPARE(texts(b.ispAllIsps), everyIsp);
}

void tst_Statistics::unreadableCounterIsLeftOut()
{
    BlackBoxFixture f;
    fill(f);
    QVERIFY(f.store.PutValue(SettingsBase::pairSection(Ann, A), QStringLiteral("DayTime"),
                             QStringLiteral("not a number")));
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, Ann, A)[0];
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:00:20", "3", "000:00:07"}));
    QCOMPARE(texts(day.userThisIsp), (QStringList{"000:00:00", "2", "000:00:00"}));
}

void tst_Statistics::sumsPastTheLargestTime()
{
    BlackBoxFixture f;
    f.addIsp(A);
    f.addIsp(B);
    // Each counter fits "hhh:mm:ss"; their sum does not, nor does it fit 32 bits.
    f.settings.SetDayTime(S, A, 2147483000);
    f.settings.SetDayTime(S, B, 2147483000);
    f.settings.SetDayNbConnect(S, A, 2147483000);
    f.settings.SetDayNbConnect(S, B, 2147483000);
    f.settings.SetMaxDayTime(S, A, 3599999); // not a statistics key: no influence
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, S, A)[0];
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:00:00", "4294966000", "000:00:00"}));
    QCOMPARE(texts(day.userThisIsp), (QStringList{"000:00:00", "2147483000", "000:00:00"}));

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
