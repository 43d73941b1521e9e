/*
 * Checks the statistics texts computed for a user and an ISP: time, number of connections,
 * average, and bytes received, sent and together, for four periods. The fixture's settings are
 * filled with counters chosen so that a mix-up of user, ISP or period changes a figure, then
 * Statistics::Compute is called and its texts are compared with ones written out by hand. User
 * figures are summed from the counters of a user on an ISP. ISP times and bytes come from the
 * ISPs' own totals, while ISP connection numbers are summed over the users. AverageText is also
 * tested alone.
 */
#include "BlackBoxFixture.h"
#include "base/ByteFormat.h"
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

// The setters that write one period's counters. Pointers to members let one loop fill all periods,
// though each period has setters of its own names.
struct PeriodSetters
{
    PairSetter time;
    PairSetter number;
    IspSetter total;
};
// Indexed by the number of the period, so the rows must stay in the order of Statistics::Period:
// day, month, last day, last month. There must be at least PeriodCount rows, as fill() reads that
// many.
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
        // Runs from 1 to 4 and never is 0, so every period has counters of its own that differ
        // from the others'.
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

// Puts the three texts in the order of the columns in sums_data(), so that one comparison covers a
// whole frame.
QStringList texts(const Statistics::Figures &figures)
{
    return {figures.time, figures.number, figures.average};
}

// The counterpart for bytes, in the order received, sent, both together.
QStringList bytesTexts(const Statistics::Figures &figures)
{
    return {figures.received, figures.sent, figures.volume};
}

using PairBytesSetter = bool (Settings::*)(const QString &, const QString &, qint64);
using IspBytesSetter = bool (Settings::*)(const QString &, qint64);
// The byte setters of one period. Their values are qint64, where the time and number setters take
// qint32, hence the separate pointer types.
struct VolumeSetters
{
    PairBytesSetter received;
    PairBytesSetter sent;
    IspBytesSetter totalReceived;
    IspBytesSetter totalSent;
};
// Indexed by period in the same order as Setters; fillBytes() uses one index for both the row and
// the factor.
const VolumeSetters BytesSetters[] = {
    {&Settings::SetDayReceived, &Settings::SetDaySent, &Settings::SetTotalDayReceived,
     &Settings::SetTotalDaySent},
    {&Settings::SetBillingPeriodReceived, &Settings::SetBillingPeriodSent,
     &Settings::SetTotalBillingPeriodReceived, &Settings::SetTotalBillingPeriodSent},
    {&Settings::SetLastDayReceived, &Settings::SetLastDaySent, &Settings::SetLastTotalDayReceived,
     &Settings::SetLastTotalDaySent},
    {&Settings::SetLastBillingPeriodReceived, &Settings::SetLastBillingPeriodSent,
     &Settings::SetLastTotalBillingPeriodReceived, &Settings::SetLastTotalBillingPeriodSent},
};

// Ann's bytes on Alpha and Beta (Beta's past 32 bits) and the ISPs' totals; period p multiplies
// each by p + 1. Bob's bytes count only in his own figures.
void fillBytes(BlackBoxFixture &f)
{
    // Times and connections are filled in as well, so that volumes() can check that bytes leave
    // the time figures alone. This also adds the users and ISPs.
    fill(f);
    for (int p = 0; p < Statistics::PeriodCount; ++p) {
        const VolumeSetters &set = BytesSetters[p];
        // 64 bits wide on purpose: 2000000000 * k in int would overflow from k = 2 on.
        const qint64 k = p + 1;
        // QVERIFY returns from the function without a value when it fails, so this helper has to
        // stay void.
        QVERIFY((f.settings.*set.received)(Ann, A, 1000000 * k));
        QVERIFY((f.settings.*set.sent)(Ann, A, 200000 * k));
        QVERIFY((f.settings.*set.received)(Ann, B, 2000000000 * k));
        QVERIFY((f.settings.*set.sent)(Ann, B, 30000000 * k));
        // Large enough to show if it leaked: were Alpha's figure summed from its users, the day
        // would read about 779 MB and not the 3.00 MB of its own total.
        QVERIFY((f.settings.*set.received)(Bob, A, 777777777 * k));
        QVERIFY((f.settings.*set.totalReceived)(A, 3000000 * k));
        QVERIFY((f.settings.*set.totalSent)(A, 1000000 * k));
        QVERIFY((f.settings.*set.totalReceived)(B, 5000000000 * k));
        QVERIFY((f.settings.*set.totalSent)(B, 1000000000 * k));
    }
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
    void volumes_data();
    void volumes();
    void volumeLeavesOutWhatCannotBeRead();
};

void tst_Statistics::sums_data()
{
    // Each frame's time, number and average, written out.
    QTest::addColumn<int>("period");
    // The columns hold texts as shown to the user. The formulas in these comments use k = period +
    // 1, the factor from fill().
    QTest::addColumn<QStringList>("annAllIsps"); // Ann on every ISP: 100k + 20k s, 2k + k
    QTest::addColumn<QStringList>("annOnAlpha"); // Ann on Alpha
    QTest::addColumn<QStringList>("alphaTotal"); // Alpha's own total; Ann's and Bob's connections
    QTest::addColumn<QStringList>("everyIsp");   // every ISP's total; everyone's connections
    QTest::addColumn<QStringList>("bobAllIsps"); // Bob on every ISP
    QTest::addColumn<QStringList>("bobOnBeta");  // Bob on Beta
    QTest::addColumn<QStringList>("betaTotal");  // Beta's own total; Ann's and Bob's connections
    // k = 1. Ann has 100 + 20 = 120 s over 3 connections, 40 s each. Alpha's total of 500 s is
    // divided by the 2 + 3 connections of Ann and Bob, 100 s each. Bob has 1007 s over 7, 143.86,
    // which is rounded to 144 s or 2:24.
    QTest::newRow("Day") << int(Period::Day) << QStringList{"000:02:00", "3", "000:00:40"}
                         << QStringList{"000:01:40", "2", "000:00:50"}
                         << QStringList{"000:08:20", "5", "000:01:40"}
                         << QStringList{"000:58:20", "10", "000:05:50"}
                         << QStringList{"000:16:47", "7", "000:02:24"}
                         << QStringList{"000:16:40", "4", "000:04:10"}
                         << QStringList{"000:50:00", "5", "000:10:00"};
    // Time and number both grow with k, so the averages are the same in all four rows. Only the
    // time and number columns can tell one period from another.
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
    // k = 4. All ISPs together have 4 x 3500 = 14000 s, which is 3:53:20, over 40 connections.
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
    // Compute reads from the settings, so the counters have to be stored before it is called.
    fill(f);

    // Compute returns the figures of every period at once; the row's number picks one.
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
    // The same expectation as for Ann on Alpha, since this frame depends on neither the chosen
    // user nor the chosen ISP.
    QCOMPARE(texts(b.ispAllIsps), everyIsp);
}

void tst_Statistics::unreadableCounterIsLeftOut()
{
    BlackBoxFixture f;
    fill(f);
    // Written straight into the store, past the typed setter, which takes only numbers.
    QVERIFY(f.store.PutValue(SettingsBase::pairSection(Ann, A), QStringLiteral("DayTime"),
                             QStringLiteral("not a number")));
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, Ann, A)[0];
    // Ann's time on Alpha drops out and the 20 s on Beta remain. The connections are still counted
    // in full, so the average is 20 / 3 = 6.67, rounded to 7 s.
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:00:20", "3", "000:00:07"}));
    // With the only time unreadable the sum is 0, while the 2 connections stay.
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
    // The numbers of connections have no such display limit: 2 x 2147483000 = 4294966000 is past
    // signed 32 bits and must be shown in full.
    f.settings.SetDayNbConnect(S, A, 2147483000);
    f.settings.SetDayNbConnect(S, B, 2147483000);
    f.settings.SetMaxDayTime(S, A, 3599999); // not a statistics key: no influence
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, S, A)[0];
    // The largest time with three-digit hours is 999:59:59, or 3599999 s. Anything longer is shown
    // as 000:00:00, and the average then follows as zero too.
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:00:00", "4294966000", "000:00:00"}));
    QCOMPARE(texts(day.userThisIsp), (QStringList{"000:00:00", "2147483000", "000:00:00"}));

    // The exact border: 3599999 s would still be shown, and the one second on the other ISP makes
    // it 1000 hours.
    f.settings.SetDayTime(S, A, 3599999);
    f.settings.SetDayTime(S, B, 1);
    QCOMPARE(Statistics::Compute(f.settings, S, A)[0].userAllIsps.time,
             QStringLiteral("000:00:00"));
}

void tst_Statistics::volumes_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("annAllIsps");
    QTest::addColumn<QStringList>("annOnAlpha");
    QTest::addColumn<QStringList>("alphaTotal");
    QTest::addColumn<QStringList>("everyIsp");
    // Units are decimal, with three significant digits. Received is 1000000 + 2000000000 = 2.001
    // GB, shown as 2.00 GB; sent is 200000 + 30000000 = 30.2 MB; together they are 2.0312 GB,
    // shown as 2.03 GB.
    QTest::newRow("day") << 0 << QStringList{"2.00 GB", "30.2 MB", "2.03 GB"}
                         << QStringList{"1.00 MB", "200 kB", "1.20 MB"}
                         << QStringList{"3.00 MB", "1.00 MB", "4.00 MB"}
                         << QStringList{"5.00 GB", "1.00 GB", "6.00 GB"};
    // Both parts are added as byte counts and formatted afterwards: 4.002 GB + 60.4 MB = 4.0624
    // GB, shown as 4.06 GB.
    QTest::newRow("month") << 1 << QStringList{"4.00 GB", "60.4 MB", "4.06 GB"}
                           << QStringList{"2.00 MB", "400 kB", "2.40 MB"}
                           << QStringList{"6.00 MB", "2.00 MB", "8.00 MB"}
                           << QStringList{"10.0 GB", "2.00 GB", "12.0 GB"};
    QTest::newRow("last day") << 2 << QStringList{"6.00 GB", "90.6 MB", "6.09 GB"}
                              << QStringList{"3.00 MB", "600 kB", "3.60 MB"}
                              << QStringList{"9.00 MB", "3.00 MB", "12.0 MB"}
                              << QStringList{"15.0 GB", "3.00 GB", "18.0 GB"};
    // Sent is 4 x 30.2 = 120.8 MB. Three digits leave no decimals at this size, so it reads 121
    // MB.
    QTest::newRow("last month") << 3 << QStringList{"8.00 GB", "121 MB", "8.12 GB"}
                                << QStringList{"4.00 MB", "800 kB", "4.80 MB"}
                                << QStringList{"12.0 MB", "4.00 MB", "16.0 MB"}
                                << QStringList{"20.0 GB", "4.00 GB", "24.0 GB"};
}

// Each frame's bytes come from its own period's keys: the user's summed over the ISPs, the
// ISPs' from their own totals (which may hold bytes of users since deleted).
void tst_Statistics::volumes()
{
    QFETCH(int, period);
    QFETCH(QStringList, annAllIsps);
    QFETCH(QStringList, annOnAlpha);
    QFETCH(QStringList, alphaTotal);
    QFETCH(QStringList, everyIsp);
    // The expected texts have a decimal point, which must not depend on the locale of the machine
    // that runs the test.
    QLocale::setDefault(QLocale::c());
    BlackBoxFixture f;
    fillBytes(f);
    const Statistics::PeriodFigures figures = Statistics::Compute(f.settings, Ann, A)[period];
    QCOMPARE(bytesTexts(figures.userAllIsps), annAllIsps);
    QCOMPARE(bytesTexts(figures.userThisIsp), annOnAlpha);
    QCOMPARE(bytesTexts(figures.ispThisIsp), alphaTotal);
    QCOMPARE(bytesTexts(figures.ispAllIsps), everyIsp);
    // The time figures are the same as without bytes.
    QCOMPARE(figures.userThisIsp.time, FormatHms(100 * (period + 1)));
}

void tst_Statistics::volumeLeavesOutWhatCannotBeRead()
{
    QLocale::setDefault(QLocale::c());
    BlackBoxFixture f;
    fillBytes(f);
    // Twenty nines are past the largest qint64 (about 9.2 x 10^18), so the text is all digits and
    // still no readable count.
    QVERIFY(f.store.PutValue(SettingsBase::pairSection(Ann, B), QStringLiteral("DayReceived"),
                             QStringLiteral("99999999999999999999")));
    // The setter accepts a negative number, so it is up to the reading side to deal with one.
    QVERIFY(f.settings.SetDaySent(Ann, B, -5));
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, Ann, A)[0];
    // What is expected are Ann's bytes on Alpha alone: 1000000 and 200000, together 1200000.
    QCOMPARE(bytesTexts(day.userAllIsps), (QStringList{"1.00 MB", "200 kB", "1.20 MB"}));
    // A sum past the largest count stays at the largest rather than wrapping round.
    QVERIFY(f.settings.SetDayReceived(Ann, A, std::numeric_limits<qint64>::max()));
    // Sent now has Alpha's 200000 on top of the largest value, and the volume adds two sums that
    // are each at the largest already. Both additions would wrap to a negative number without the
    // cap.
    QVERIFY(f.settings.SetDaySent(Ann, B, std::numeric_limits<qint64>::max()));
    const Statistics::PeriodFigures full = Statistics::Compute(f.settings, Ann, A)[0];
    // Formatted by the same function as the figures, so the test is about the capped value and not
    // about how so large a number is written.
    const QString largest = FormatBytes(std::numeric_limits<qint64>::max());
    QCOMPARE(bytesTexts(full.userAllIsps), (QStringList{largest, largest, largest}));
}

void tst_Statistics::average_data()
{
    // Time and number go in as texts, the same ones that a frame shows, and the average comes out
    // as text.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("average");
    // 2.5 s lies exactly between 2 and 3, and halves go to the even neighbour. Rounding halves up
    // would give 3.
    QTest::newRow("5 over 2: the half goes down to even") << "000:00:05"
                                                          << "2"
                                                          << "000:00:02";
    // 3.5 s goes to 4, the even one. Together with the row before it, this rules out always
    // rounding halves up or always down.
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
    // Zero connections must not lead to a division; the average is zero whatever the time.
    QTest::newRow("no connection") << "001:00:00"
                                   << "0"
                                   << "000:00:00";
    // A time too long for the display is shown as zero as well, so its average comes out as zero
    // too.
    QTest::newRow("a time shown as 000:00:00") << "000:00:00"
                                               << "12"
                                               << "000:00:00";
    // 360000 s / 3 = 120000 s, which is 33:20:00. The hours are padded to three digits.
    QTest::newRow("hours") << "100:00:00"
                           << "3"
                           << "033:20:00";
    QTest::newRow("largest over 1") << "999:59:59"
                                    << "1"
                                    << "999:59:59";
    // The number has to be read in more than 32 signed bits. If reading it failed the result would
    // be zero as well, so it is the sums test that shows such a number being produced.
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
