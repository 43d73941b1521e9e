/*
 * Checks the conversions between a count of seconds and its texts: the fixed hhh:mm:ss form, the
 * same form with a cap, an English phrase, and the reading back of hhh:mm:ss. The tables fix the
 * results at unit borders, at 3599999 (999:59:59) and above it, where the three writers part ways:
 * zeros, the largest text, or more hours. A last sweep feeds FormatHms into ParseHms and expects
 * the same count back.
 */
#include "base/DurationFormat.h"

#include <QtTest>

#include <limits>

class tst_Durations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatHms_data();
    void formatHms();
    void formatHmsCapped_data();
    void formatHmsCapped();
    void durationPhrase_data();
    void durationPhrase();
    void parseHms_data();
    void parseHms();
    void parseGivesBackWhatFormatMade_data();
    void parseGivesBackWhatFormatMade();
};

void tst_Durations::formatHms_data()
{
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "000:00:00";
    QTest::newRow("last second of the first minute") << 59 << "000:00:59";
    QTest::newRow("one minute") << 60 << "000:01:00";
    QTest::newRow("last second of the first hour") << 3599 << "000:59:59";
    QTest::newRow("one hour") << 3600 << "001:00:00";
    QTest::newRow("one of each") << 3661 << "001:01:01";
    QTest::newRow("a day") << 86400 << "024:00:00";
    QTest::newRow("two-digit hours padded") << 99 * 3600 + 59 * 60 + 59 << "099:59:59";
    QTest::newRow("largest") << 3599999 << "999:59:59";
    // 3600000 is 1000 hours, which three digits can't hold; FormatHms then gives all zeros, the
    // same text as for a negative count.
    QTest::newRow("past the largest") << 3600000 << "000:00:00";
    QTest::newRow("largest integer") << std::numeric_limits<qint32>::max() << "000:00:00";
    QTest::newRow("negative") << -1 << "000:00:00";
    QTest::newRow("smallest integer") << std::numeric_limits<qint32>::min() << "000:00:00";
}

void tst_Durations::formatHms()
{
    QFETCH(qint32, seconds);
    QFETCH(QString, text);
    QCOMPARE(FormatHms(seconds), text);
}

void tst_Durations::formatHmsCapped_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "000:00:00";
    QTest::newRow("one of each") << qint64(3661) << "001:01:01";
    QTest::newRow("largest") << qint64(3599999) << "999:59:59";
    QTest::newRow("past the largest shows the largest") << qint64(3600000) << "999:59:59";
    // This number has only zeros in its low 32 bits, so narrowing it to qint32 before the cap
    // would show 000:00:00. The qint64 cast keeps the shift itself from overflowing an int.
    QTest::newRow("past a 32-bit count") << (qint64(1) << 40) << "999:59:59";
    QTest::newRow("negative") << qint64(-1) << "000:00:00";
}

void tst_Durations::formatHmsCapped()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(FormatHmsCapped(seconds), text);
}

void tst_Durations::durationPhrase_data()
{
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QString>("phrase");
    // The plural starts at 2, so 0 takes the singular here and in the smaller parts of longer
    // phrases.
    QTest::newRow("zero is singular") << 0 << "0 second.";
    QTest::newRow("one second") << 1 << "1 second.";
    QTest::newRow("two seconds") << 2 << "2 seconds.";
    QTest::newRow("59 seconds") << 59 << "59 seconds.";
    QTest::newRow("one minute names zero seconds") << 60 << "1 minute and 0 second.";
    QTest::newRow("one minute one second") << 61 << "1 minute and 1 second.";
    QTest::newRow("two minutes") << 120 << "2 minutes and 0 second.";
    QTest::newRow("59:59") << 3599 << "59 minutes and 59 seconds.";
    // Once a unit is named, the smaller ones follow even at zero.
    QTest::newRow("whole hour names zero minutes and seconds")
        << 3600 << "1 hour, 0 minute and 0 second.";
    QTest::newRow("hour and seconds only") << 3605 << "1 hour, 0 minute and 5 seconds.";
    QTest::newRow("one of each") << 3661 << "1 hour, 1 minute and 1 second.";
    QTest::newRow("two of each") << 7322 << "2 hours, 2 minutes and 2 seconds.";
    QTest::newRow("largest") << 3599999 << "999 hours, 59 minutes and 59 seconds.";
    // Outside the range no caller passes: more hours, same wording; negative reads as none.
    QTest::newRow("past the largest") << 3600000 << "1000 hours, 0 minute and 0 second.";
    // 596523 * 3600 leaves 847 of 2147483647, and 847 is 14 * 60 + 7.
    QTest::newRow("largest integer")
        << std::numeric_limits<qint32>::max() << "596523 hours, 14 minutes and 7 seconds.";
    QTest::newRow("negative") << -75 << "0 second.";
    QTest::newRow("smallest integer") << std::numeric_limits<qint32>::min() << "0 second.";
}

void tst_Durations::durationPhrase()
{
    QFETCH(qint32, seconds);
    QFETCH(QString, phrase);
    QCOMPARE(DurationPhrase(seconds), phrase);
}

void tst_Durations::parseHms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("seconds");
    QTest::newRow("zero") << "000:00:00" << 0;
    QTest::newRow("largest") << "999:59:59" << 3599999;
    QTest::newRow("one of each") << "001:01:01" << 3661;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters everywhere") << "abc:de:fg" << 0;
    // Reads as 1, 0 and 5: the digits before the first letter of a part count, and the rest of
    // that part is dropped.
    QTest::newRow("letters after digits stop each number") << "01a:0b:5x" << 3600 + 5;
    QTest::newRow("letters in the hours only") << "xyz:02:03" << 123;
    QTest::newRow("leading blanks are skipped") << "  1: 2: 3" << 3723;
    // The minus is a non-digit that ends the hours at once, so the 01 behind it is not read and
    // the result is 0, not -3600.
    QTest::newRow("no sign is read") << "-01:00:00" << 0;
    // Too short for minutes: the first three and the last two characters still count.
    QTest::newRow("short text") << "12" << 12 * 3600 + 12;
    // The seconds are the last two characters, whatever they are: here "5:".
    QTest::newRow("hours and a colon") << "005:" << 5 * 3600 + 5;
    // Only three characters of hours are looked at.
    QTest::newRow("four-digit hours") << "1000:00:00" << 100 * 3600;
    // This gives 4500, which FormatHms would write as 001:15:00, so going from text to count and
    // back need not return the same text.
    QTest::newRow("minutes above 59 are taken as they are") << "000:75:00" << 75 * 60;
}

void tst_Durations::parseHms()
{
    QFETCH(QString, text);
    QFETCH(qint32, seconds);
    QCOMPARE(ParseHms(text), seconds);
}

void tst_Durations::parseGivesBackWhatFormatMade_data()
{
    QTest::addColumn<qint32>("from");
    QTest::addColumn<qint32>("step");
    QTest::newRow("first two hours, every second") << 0 << 1;
    // 997 shares no factor with 3600, so the samples reach all values of minutes and seconds
    // instead of repeating a few.
    QTest::newRow("whole range, a prime stride") << 7 << 997;
    QTest::newRow("near the largest") << 3599999 - 7200 << 1;
}

void tst_Durations::parseGivesBackWhatFormatMade()
{
    QFETCH(qint32, from);
    QFETCH(qint32, step);
    // A step of 1 covers 7201 counts; any other step runs to the largest. From 7 by 997 the last
    // count is 3599177, so the largest is checked on its own after the loop.
    const qint32 to = step == 1 ? from + 7200 : 3599999;
    for (qint32 s = from; s <= to && s <= 3599999; s += step) {
        // A plain test with QFAIL can show the text in between, which QCOMPARE on the two counts
        // would leave out.
        if (ParseHms(FormatHms(s)) != s)
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3")
                                 .arg(s)
                                 .arg(FormatHms(s))
                                 .arg(ParseHms(FormatHms(s)))));
    }
    QCOMPARE(ParseHms(FormatHms(3599999)), 3599999);
}

QTEST_GUILESS_MAIN(tst_Durations)
#include "tst_durations.moc"
