/*
 * Checks how log lines are turned back into dates, times, lengths and marks whatever regional form
 * they were written in, and how those lengths are spread over the days of two billing periods.
 * Test logs mostly come from logIn(), which runs the real writer under a chosen locale; LogReader
 * parses them against a reference date, and DaySeries adds the connections up by day. The reader
 * has several entries: whole content, a file handle read line by line, and fields alone, taken
 * from text or from raw bytes through LogText. The later tests hold these to one another, with the
 * text route as the yardstick that the quicker reading from bytes has to match. Reference dates
 * are fixed, so results do not depend on the day the tests run.
 */
#include "BlackBoxFixture.h"
#include "blackbox/DaySeries.h"
#include "blackbox/LogForms.h"
#include "blackbox/LogReader.h"

#include <QtTest>

#include <limits>

// Lets the enum travel in a test data column. The macro has to stand in the global namespace,
// ahead of the first addColumn<LogLine::Mark>().
Q_DECLARE_METATYPE(LogLine::Mark)

namespace {

const QString Isp = QStringLiteral("MyISP");

// One log's content, each line written by the Black box writer under `locale`, CR LF ends.
struct Written
{
    // The day the connection ended, not the one it began: 23:50 to 00:10 dated 2 March started on
    // 1 March.
    QDate date;
    QTime start;
    QTime end;
    // Written out as the length phrase independently of start and end, so a test can make a line
    // whose length contradicts its own times.
    qint32 seconds;
    // Goes behind the length phrase as it stands; empty for a connection that ended normally.
    QString mark;
};

// Builds content in memory only: the writer is asked for the text of each line and no log file is
// made. Each line gets its CR LF here, the last one included, and the result is UTF-8 like a log
// on disk.
QByteArray logIn(const QLocale &locale, const QList<Written> &lines)
{
    BlackBoxFixture f;
    // A second writer beside the fixture's own, sharing its settings and names, because the form
    // of a line follows the locale a BlackBox is constructed with.
    BlackBox writer(f.settings, f.names, f.dir.path(), locale);
    QByteArray out;
    for (const Written &w : lines)
        out += (writer.Line(w.date, w.start, w.end, w.seconds, w.mark) + QStringLiteral("\r\n"))
                   .toUtf8();
    return out;
}

// QLocale falls back to the C locale for a name it does not know, without any error, so a misspelt
// name in a row would quietly test the C form instead.
QLocale locale(const char *name)
{
    return QLocale(QString::fromLatin1(name));
}

} // namespace

// Written appears in a column as QList<Written>. The macro has to stay outside the unnamed
// namespace, below the complete struct and above the first use in addColumn().
Q_DECLARE_METATYPE(Written)

class tst_DaySeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryRegionalForm_data();
    void readsEveryRegionalForm();
    void marks_data();
    void marks();
    void lineEnds();
    void notALine();
    void twoDigitYearsNearTheReference();
    void ambiguousFormKeepsTheFileInOrder();
    void mixedFormsInOneFile();
    void billingPeriods_data();
    void billingPeriods();
    void ispBillingPeriodsFollowItsBillingDay_data();
    void ispBillingPeriodsFollowItsBillingDay();
    void seriesFromTwoRegionalForms();
    void connectionSplitAcrossDays_data();
    void connectionSplitAcrossDays();
    void linesHoldTheirTimes_data();
    void linesHoldTheirTimes();
    void crOnlyLineEnds();
    void fileReadsAsContent_data();
    void fileReadsAsContent();
    void aLinkedLogIsNotFollowed();
    void timesAndLinesAsWritten_data();
    void timesAndLinesAsWritten();
    void ownFormsAreTheWritersOnly_data();
    void ownFormsAreTheWritersOnly();
    void ownLinesReadAsTheGeneralPath_data();
    void ownLinesReadAsTheGeneralPath();
    void ownLogsReadAsTheGeneralPath_data();
    void ownLogsReadAsTheGeneralPath();
};

// The writer's own lines read back in every form, whatever the reader's locale.
void tst_DaySeries::readsEveryRegionalForm_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reader");
    // Twelve writers under two readers make 24 rows. en_US and de_DE stand on both sides, so each
    // is read once under its own name and once under the other's; the remaining ten are named by
    // neither reader.
    for (const char *writer : {"en_US", "de_DE", "fr_FR", "en_GB", "ja_JP", "ko_KR", "fi_FI",
                               "hu_HU", "zh_CN", "es_ES", "nl_NL", "C"}) {
        for (const char *reader : {"en_US", "de_DE"})
            QTest::addRow("%s read under %s", writer, reader) << writer << reader;
    }
}

void tst_DaySeries::readsEveryRegionalForm()
{
    QFETCH(QString, writer);
    QFETCH(QString, reader);
    // 4 March alone could be taken for 3 April, but 19 and 20 cannot be months, so the later lines
    // settle the order of day and month for the file. The times cover both ends of the 12-hour
    // clock, just after midnight and past noon.
    const QList<Written> written = {
        {QDate(2026, 3, 4), QTime(9, 15, 2), QTime(9, 47, 10), 1928, QString()},
        {QDate(2026, 3, 19), QTime(21, 0, 0), QTime(23, 59, 59), 10799, QStringLiteral("*")},
        {QDate(2026, 3, 20), QTime(0, 0, 5), QTime(12, 30, 0), 45000, QString()},
    };
    const LogReader logReader(QLocale(reader), QDate(2026, 3, 20));
    const QList<LogLine> lines = logReader.Parse(logIn(QLocale(writer), written));
    // The sizes come first because the loop indexes written with positions in lines; a failed
    // QCOMPARE leaves the function before any index can run past the end.
    QCOMPARE(lines.size(), written.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(lines[i].parsed, qPrintable(lines[i].text));
        QCOMPARE(lines[i].date, written[i].date);
        QCOMPARE(lines[i].start, written[i].start);
        QCOMPARE(lines[i].end, written[i].end);
        // The length is the one written, not one worked out from the times: the third line says
        // 45000 seconds, though 00:00:05 to 12:30:00 is only 44995.
        QCOMPARE(lines[i].seconds, written[i].seconds);
        QCOMPARE(lines[i].markText, written[i].mark);
    }
}

void tst_DaySeries::marks_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<LogLine::Mark>("kind");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("connection");
    // Qt Test stores a plain string literal as a QString, which suits these columns. A QByteArray
    // column needs its value spelled out as one, or the types do not match when it is fetched.
    QTest::newRow("ended normally") << "" << LogLine::Mark::None << "" << true;
    QTest::newRow("program stopped") << "*" << LogLine::Mark::Quit << "" << true;
    QTest::newRow("login timeout")
        << "(login timeout)" << LogLine::Mark::LoginTimeout << "" << false;
    QTest::newRow("aborted login")
        << "(aborted login)" << LogLine::Mark::AbortedLogin << "" << false;
    QTest::newRow("bad password") << "(bad password: Ann)" << LogLine::Mark::BadPassword << "Ann"
                                  << false;
    // The name runs to the last bracket, not the first, and its inner blanks are kept as they are:
    // "A) b  c".
    QTest::newRow("bad password, name with blanks and a bracket")
        << "(bad password: A) b  c)" << LogLine::Mark::BadPassword << "A) b  c" << false;
    // A mark the reader does not know leaves the line a connection. Only the refused logins are
    // taken out, so an unknown mark never costs connection time.
    QTest::newRow("unknown mark") << "(later)" << LogLine::Mark::Other << "" << true;
}

// The times lie 30 seconds apart but the length says 15, and 15 is what has to come back.
// isConnection() decides whether those seconds count for a day, so it is checked apart from the
// kind of mark.
void tst_DaySeries::marks()
{
    QFETCH(QString, mark);
    QFETCH(LogLine::Mark, kind);
    QFETCH(QString, user);
    QFETCH(bool, connection);
    const QByteArray log =
        logIn(locale("en_US"), {{QDate(2026, 3, 4), QTime(10, 0, 0), QTime(10, 0, 30), 15, mark}});
    const QList<LogLine> lines = LogReader(locale("en_US"), QDate(2026, 3, 4)).Parse(log);
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].parsed);
    QCOMPARE(lines[0].mark, kind);
    QCOMPARE(lines[0].markText, mark);
    QCOMPARE(lines[0].user, user);
    QCOMPARE(lines[0].isConnection(), connection);
    QCOMPARE(lines[0].seconds, 15);
}

void tst_DaySeries::lineEnds()
{
    const QByteArray one = "- 3/4/26   9:15:02 PM   9:47:10 PM  32 minutes and 8 seconds. ";
    const LogReader reader(locale("en_US"), QDate(2026, 3, 4));
    // Each content holds the same line twice: CR LF after both, a lone LF between them, and CR LF
    // between them, the last two without an end after the second line. All must give two lines
    // whose text keeps its trailing blank but no line end.
    for (const QByteArray &content :
         {one + "\r\n" + one + "\r\n", one + "\n" + one, one + "\r\n" + one}) {
        const QList<LogLine> lines = reader.Parse(content);
        QCOMPARE(lines.size(), 2);
        for (const LogLine &line : lines) {
            QVERIFY(line.parsed);
            QCOMPARE(line.text, QString::fromUtf8(one));
            QCOMPARE(line.end, QTime(21, 47, 10));
            QCOMPARE(line.seconds, 1928);
        }
    }
    // No bytes means no lines, not one empty line.
    QVERIFY(reader.Parse(QByteArray()).isEmpty());
}

void tst_DaySeries::notALine()
{
    const LogReader reader(locale("en_US"), QDate(2026, 3, 4));
    // Only the second line is whole. The third has a good date and good times but no readable
    // length, and that makes the entire line unread; the fourth is empty and ends with its own CR
    // LF, so it counts as well.
    const QByteArray content = "hand-written note\r\n"
                               "- 3/4/26   9:15:02 PM   9:47:10 PM  32 minutes and 8 seconds. \r\n"
                               "- 3/4/26   9:15:02 PM   9:47:10 PM  thirty minutes \r\n"
                               "\r\n";
    // Lines that do not read are still handed on at their place with their text, which keeps the
    // index of a line equal to its position in the file.
    const QList<LogLine> lines = reader.Parse(content);
    QCOMPARE(lines.size(), 4);
    QVERIFY(!lines[0].parsed);
    QCOMPARE(lines[0].text, QStringLiteral("hand-written note"));
    // Lines that do not read leave the file's form alone: the good one still reads.
    QVERIFY(lines[1].parsed);
    QCOMPARE(lines[1].date, QDate(2026, 3, 4));
    QVERIFY(!lines[2].parsed);
    QVERIFY(!lines[3].parsed);
}

// The same "97" is settled by the reference date, and all four results are the candidate year
// nearer to it. From 2026, 1997 is 29 years back and 2097 is 71 ahead; from 2040 it is 43 back
// against 57 ahead, still 1997; from 2060 it is 63 back against 37 ahead, so 2097.
void tst_DaySeries::twoDigitYearsNearTheReference()
{
    const QByteArray content = "- 12/19/97   9:15:02 PM   9:47:10 PM  32 minutes and 8 seconds. ";
    QCOMPARE(LogReader(locale("en_US"), QDate(1998, 1, 5)).Parse(content).at(0).date,
             QDate(1997, 12, 19));
    QCOMPARE(LogReader(locale("en_US"), QDate(2026, 1, 5)).Parse(content).at(0).date,
             QDate(1997, 12, 19));
    QCOMPARE(LogReader(locale("en_US"), QDate(2060, 1, 5)).Parse(content).at(0).date,
             QDate(2097, 12, 19));
    QCOMPARE(LogReader(locale("en_US"), QDate(2040, 1, 5)).Parse(content).at(0).date,
             QDate(1997, 12, 19));
}

// d/M/yy (es_ES) and M/d/yy (en_US) read the same texts while no day passes 12: the form that
// keeps the lines in the order they were written wins, whichever the reader's own is.
void tst_DaySeries::ambiguousFormKeepsTheFileInOrder()
{
    // Under en_US these are 3/1, 3/2 and 4/1. Read with the day first they become 3 January, 3
    // February and 4 January, which runs backwards at the last line, so month first wins. The
    // Spanish texts 1/3, 2/3 and 1/4 run backwards in the same way when the month is read first.
    // Without the third line both readings would be in order.
    const QList<Written> written = {
        {QDate(2026, 3, 1), QTime(10, 0, 0), QTime(10, 1, 0), 60, QString()},
        {QDate(2026, 3, 2), QTime(10, 0, 0), QTime(10, 1, 0), 60, QString()},
        {QDate(2026, 4, 1), QTime(10, 0, 0), QTime(10, 1, 0), 60, QString()},
    };
    for (const char *writer : {"en_US", "es_ES"}) {
        for (const char *reader : {"en_US", "es_ES"}) {
            const QList<LogLine> lines =
                LogReader(locale(reader), QDate(2026, 4, 1)).Parse(logIn(locale(writer), written));
            for (qsizetype i = 0; i < written.size(); ++i)
                QCOMPARE(lines[i].date, written[i].date);
        }
    }
}

// The regional settings changed during the period: each line still reads.
void tst_DaySeries::mixedFormsInOneFile()
{
    // The US line is dated the 14th, which cannot be a month, so it reads one way only. The German
    // line has another form again and the reader is French: neither line is in the reader's own
    // form, and no single form covers both.
    const QByteArray content =
        logIn(locale("en_US"),
              {{QDate(2026, 3, 14), QTime(21, 0, 0), QTime(21, 30, 0), 1800, {}}}) +
        logIn(locale("de_DE"), {{QDate(2026, 3, 15), QTime(8, 0, 0), QTime(8, 10, 0), 600, {}}});
    const QList<LogLine> lines = LogReader(locale("fr_FR"), QDate(2026, 3, 15)).Parse(content);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].date, QDate(2026, 3, 14));
    QCOMPARE(lines[0].start, QTime(21, 0, 0));
    QCOMPARE(lines[1].date, QDate(2026, 3, 15));
    QCOMPARE(lines[1].end, QTime(8, 10, 0));
}

// nextStart is the first day after the current period, so a period runs from its start to the day
// before the next one's.
void tst_DaySeries::billingPeriods_data()
{
    QTest::addColumn<int>("resetDate");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("previous");
    QTest::addColumn<QDate>("current");
    QTest::addColumn<QDate>("next");
    QTest::newRow("first of the month")
        << 1 << QDate(2026, 3, 10) << QDate(2026, 2, 1) << QDate(2026, 3, 1) << QDate(2026, 4, 1);
    // The billing day itself already belongs to the new period; in the row after this one, the day
    // before it still belongs to the period that began on 15 February.
    QTest::newRow("on the billing day") << 15 << QDate(2026, 3, 15) << QDate(2026, 2, 15)
                                        << QDate(2026, 3, 15) << QDate(2026, 4, 15);
    QTest::newRow("the day before it") << 15 << QDate(2026, 3, 14) << QDate(2026, 1, 15)
                                       << QDate(2026, 2, 15) << QDate(2026, 3, 15);
    // The day is cut to the length of each month separately. February gives the 28th, yet the next
    // start is 31 March and not the 28th, so the cut is not carried on from month to month.
    QTest::newRow("31st in February is its last day")
        << 31 << QDate(2026, 3, 5) << QDate(2026, 1, 31) << QDate(2026, 2, 28)
        << QDate(2026, 3, 31);
    // On 3 January the 20th is still to come, so the current period began in December and the one
    // before it in November, both in the former year.
    QTest::newRow("across the year") << 20 << QDate(2026, 1, 3) << QDate(2025, 11, 20)
                                     << QDate(2025, 12, 20) << QDate(2026, 1, 20);
    QTest::newRow("out of range taken as 1")
        << 0 << QDate(2026, 3, 10) << QDate(2026, 2, 1) << QDate(2026, 3, 1) << QDate(2026, 4, 1);
}

void tst_DaySeries::billingPeriods()
{
    QFETCH(int, resetDate);
    QFETCH(QDate, today);
    QFETCH(QDate, previous);
    QFETCH(QDate, current);
    QFETCH(QDate, next);
    const BillingPeriods p = BillingPeriods::Around(resetDate, today);
    QCOMPARE(p.previousStart, previous);
    QCOMPARE(p.currentStart, current);
    QCOMPARE(p.nextStart, next);
}

void tst_DaySeries::ispBillingPeriodsFollowItsBillingDay_data()
{
    QTest::addColumn<int>("resetDate"); // 0: the ISP has none stored
    QTest::addColumn<QDate>("previous");
    QTest::addColumn<QDate>("current");
    QTest::addColumn<QDate>("next");
    QTest::newRow("none stored: the first of the month")
        << 0 << QDate(2026, 2, 1) << QDate(2026, 3, 1) << QDate(2026, 4, 1);
    QTest::newRow("the 15th") << 15 << QDate(2026, 1, 15) << QDate(2026, 2, 15)
                              << QDate(2026, 3, 15);
    QTest::newRow("the 31st, past February's end")
        << 31 << QDate(2026, 1, 31) << QDate(2026, 2, 28) << QDate(2026, 3, 31);
}

// The periods the outlook and the export read are those of the ISP's own billing day.
void tst_DaySeries::ispBillingPeriodsFollowItsBillingDay()
{
    QFETCH(int, resetDate);
    QFETCH(QDate, previous);
    QFETCH(QDate, current);
    QFETCH(QDate, next);
    BlackBoxFixture f;
    // Another ISP with a different billing day. Were its 20th picked up by mistake, the current
    // period would begin on 20 February, which no row expects.
    f.addIsp(QStringLiteral("Other"), 20);
    // For 0 the ISP is not added at all, so nothing is stored for it and the periods fall back to
    // the first of the month.
    if (resetDate > 0)
        f.addIsp(Isp, resetDate);
    const BillingPeriods p = IspBillingPeriods(f.settings, Isp, QDate(2026, 3, 10));
    QCOMPARE(p.previousStart, previous);
    QCOMPARE(p.currentStart, current);
    QCOMPARE(p.nextStart, next);
}

// The story the series is for: the previous period's log written under US settings, the
// current one's under German settings after the person moved, a "*" line, a connection across
// midnight and refused logins that are not connection time.
void tst_DaySeries::seriesFromTwoRegionalForms()
{
    // Gives 1 February, 1 March and 1 April as the three starts: the first log below falls into
    // the previous period, the second into the current one.
    const BillingPeriods periods = BillingPeriods::Around(1, QDate(2026, 3, 10));
    const QByteArray previous =
        logIn(locale("en_US"),
              {{QDate(2026, 2, 3), QTime(9, 0, 0), QTime(9, 30, 0), 1800, QString()},
               {QDate(2026, 2, 3), QTime(20, 0, 0), QTime(20, 10, 0), 600, QStringLiteral("*")},
               {QDate(2026, 2, 3), QTime(21, 0, 0), QTime(21, 0, 15), 15,
                QStringLiteral("(bad password: Ann)")},
               {QDate(2026, 2, 28), QTime(10, 0, 0), QTime(11, 0, 0), 3600, QString()}});
    const QByteArray current = logIn(
        locale("de_DE"), {{QDate(2026, 3, 2), QTime(23, 50, 0), QTime(0, 10, 0), 1200, QString()},
                          {QDate(2026, 3, 9), QTime(8, 0, 0), QTime(8, 0, 15), 15,
                           QStringLiteral("(login timeout)")},
                          {QDate(2026, 3, 9), QTime(12, 0, 0), QTime(12, 0, 42), 42, QString()}});

    // One reader serves both logs. The form is found from the content of each, so the German log
    // reads under an en_US reader even though a US log went before it.
    const LogReader reader(locale("en_US"), QDate(2026, 3, 10));
    DaySeries series(periods);
    // Both logs add to the same series; a call does not clear what an earlier one put in.
    series.addLog(QString::fromUtf8(previous), reader);
    series.addLog(QString::fromUtf8(current), reader);

    QCOMPARE(series.first(), QDate(2026, 2, 1));
    QCOMPARE(series.last(), QDate(2026, 3, 31));
    // One entry for each day from the previous period's start to the day before the next one's: 28
    // in February and 31 in March.
    QCOMPARE(series.size(), 28 + 31);
    // The plain connection and the one marked "*" both count, 1800 + 600. The refused login of the
    // same day, 15 seconds, does not.
    QCOMPARE(series.seconds(QDate(2026, 2, 3)), 1800 + 600);
    QCOMPARE(series.seconds(QDate(2026, 2, 28)), 3600);
    // 23:50 to 00:10, dated with the day it ended: ten minutes on each day.
    QCOMPARE(series.seconds(QDate(2026, 3, 1)), 600);
    QCOMPARE(series.seconds(QDate(2026, 3, 2)), 600);
    QCOMPARE(series.seconds(QDate(2026, 3, 9)), 42);
    // 1800 + 600 + 3600 for the previous period. The current one below has 1200 + 42, again
    // without the 15 seconds of its login timeout.
    QCOMPARE(series.total(periods.previousStart, periods.currentStart.addDays(-1)), 6000);
    QCOMPARE(series.total(periods.currentStart, series.last()), 1200 + 42);
    QCOMPARE(series.outside(), 0);
}

void tst_DaySeries::connectionSplitAcrossDays_data()
{
    // The day the connection ended; the seconds are laid out backwards from this day and the end
    // time.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QList<qint64>>("perDay"); // from 2026-03-01 on
    QTest::addColumn<qint64>("outside");
    QTest::newRow("within the day") << QDate(2026, 3, 2) << QTime(12, 0, 0) << qint64(3600)
                                    << QList<qint64>{0, 3600, 0} << qint64(0);
    // One second falls on 2 March, and the 60 before it go to 1 March.
    QTest::newRow("ends at midnight's first second")
        << QDate(2026, 3, 2) << QTime(0, 0, 1) << qint64(61) << QList<qint64>{60, 1, 0}
        << qint64(0);
    // An end at 00:00:00 leaves no time on the day it is dated with, so all 100 seconds go to 2
    // March and 3 March stays at 0.
    QTest::newRow("ends exactly at midnight") << QDate(2026, 3, 3) << QTime(0, 0, 0) << qint64(100)
                                              << QList<qint64>{0, 100, 0} << qint64(0);
    // 93600 seconds back from 01:00 on 3 March: 3600 on that day, all 86400 of 2 March, and the
    // 3600 left over on 1 March.
    QTest::newRow("over two midnights")
        << QDate(2026, 3, 3) << QTime(1, 0, 0) << qint64(86400 + 7200)
        << QList<qint64>{3600, 86400, 3600} << qint64(0);
    // Half of the hour lies on 31 January, before the series begins, and is set apart. The other
    // 1800 seconds are on 1 February, which perDay does not show as it starts in March; the sum
    // checked in the test accounts for them.
    QTest::newRow("began before the first day")
        << QDate(2026, 2, 1) << QTime(0, 30, 0) << qint64(3600) << QList<qint64>{0, 0, 0}
        << qint64(1800);
    // The mirror case: 1800 seconds fall on 31 March, the last day of the series, and the 1800 on
    // 1 April are outside it.
    QTest::newRow("after the last day") << QDate(2026, 4, 1) << QTime(0, 30, 0) << qint64(3600)
                                        << QList<qint64>{0, 0, 0} << qint64(1800);
}

void tst_DaySeries::connectionSplitAcrossDays()
{
    QFETCH(QDate, day);
    QFETCH(QTime, end);
    QFETCH(qint64, seconds);
    QFETCH(QList<qint64>, perDay);
    QFETCH(qint64, outside);
    DaySeries series(BillingPeriods::Around(1, QDate(2026, 3, 10)));
    series.addConnection(day, end, seconds);
    for (qsizetype i = 0; i < perDay.size(); ++i)
        QCOMPARE(series.seconds(QDate(2026, 3, 1).addDays(i)), perDay[i]);
    // Only what lies outside the two periods is set apart; nothing is lost.
    QCOMPARE(series.total(series.first(), series.last()) + series.outside(), seconds);
    QCOMPARE(series.outside(), outside);
}

void tst_DaySeries::linesHoldTheirTimes_data()
{
    QTest::addColumn<QList<Written>>("lines"); // one log, in file order
    QTest::addColumn<QList<qint64>>("perDay"); // 2026-03-01 to 03-03
    QTest::addColumn<qint64>("before");        // the days of February together
    const auto at = [](int h, int m = 0) { return QTime(h, m, 0); };
    // 09:00 to 10:00 is one hour, and the four hours more that the line claims are not a whole
    // number of days, so one hour counts.
    QTest::newRow("longer than its start and end allow")
        << QList<Written>{{QDate(2026, 3, 2), at(9), at(10), 5 * 3600, {}}}
        << QList<qint64>{0, 3600, 0} << qint64(0);
    // 23:00 to 01:00 is 2 hours, and 26 hours is that plus one full day. The times cannot rule the
    // extra day out, so it stays: 1 hour on 3 March, 24 on 2 March and 1 on 1 March.
    QTest::newRow("whole days more are kept")
        << QList<Written>{{QDate(2026, 3, 3), at(23), at(1), 26 * 3600, {}}}
        << QList<qint64>{3600, 86400, 3600} << qint64(0);
    // The hour from 10:00 to 11:00 is in both lines but counts once: 2 + 2 hours give 3.
    QTest::newRow("a line reaching back over the one before")
        << QList<Written>{{QDate(2026, 3, 2), at(9), at(11), 7200, {}},
                          {QDate(2026, 3, 2), at(10), at(12), 7200, {}}}
        << QList<qint64>{0, 3 * 3600, 0} << qint64(0);
    // The second line ends before the first one does, so it is not trimmed as an overlap. 23 + 21
    // hours would put 44 on one day, and the limit of 24 applies.
    QTest::newRow("lines out of order fill a day to 24 hours at most")
        << QList<Written>{{QDate(2026, 3, 2), at(0), at(23), 23 * 3600, {}},
                          {QDate(2026, 3, 2), at(1), at(22), 21 * 3600, {}}}
        << QList<qint64>{0, 86400, 0} << qint64(0);
    // The largest length a line can hold reaches back only to the end of the line before it, 12:00
    // on 1 March. That leaves 12 hours of 1 March and 10 of 2 March, on top of the first line's
    // own hour.
    QTest::newRow("596 523 hours after a line")
        << QList<Written>{{QDate(2026, 3, 1), at(11), at(12), 3600, {}},
                          {QDate(2026, 3, 2),
                           at(9),
                           at(10),
                           std::numeric_limits<qint32>::max(),
                           {}}}
        << QList<qint64>{3600 + 12 * 3600, 10 * 3600, 0} << qint64(0);
}

// A line's written length is only believed as far as its own start and end times, the line
// before it and the length of a day allow.
void tst_DaySeries::linesHoldTheirTimes()
{
    QFETCH(QList<Written>, lines);
    QFETCH(QList<qint64>, perDay);
    // 0 in all five rows: a length believed too far back would spill over into February, where
    // perDay does not look.
    QFETCH(qint64, before);
    const LogReader reader(locale("en_US"), QDate(2026, 3, 10));
    DaySeries series(BillingPeriods::Around(1, QDate(2026, 3, 10)));
    series.addLog(QString::fromUtf8(logIn(locale("en_US"), lines)), reader);
    for (qsizetype i = 0; i < perDay.size(); ++i)
        QCOMPARE(series.seconds(QDate(2026, 3, 1).addDays(i)), perDay[i]);
    QCOMPARE(series.total(series.first(), QDate(2026, 2, 28)), before);
    // Goes through all the days, not just the three in the row, because the limit of 24 hours
    // holds for the whole series.
    for (QDate day = series.first(); day <= series.last(); day = day.addDays(1))
        QVERIFY(series.seconds(day) <= 86400);
}

void tst_DaySeries::crOnlyLineEnds()
{
    // The writer helper makes CR LF ends only, so they are cut down to a lone CR afterwards.
    const QByteArray content =
        logIn(locale("en_US"), {{QDate(2026, 3, 1), QTime(9, 0), QTime(9, 1), 60, {}},
                                {QDate(2026, 3, 2), QTime(9, 0), QTime(9, 2), 120, {}}})
            .replace("\r\n", "\r");
    const QList<LogLine> lines = LogReader(locale("en_US"), QDate(2026, 3, 10)).Parse(content);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].parsed && lines[1].parsed);
    QCOMPARE(lines[1].seconds, 120);
}

void tst_DaySeries::fileReadsAsContent_data()
{
    QTest::addColumn<QByteArray>("content");
    // The 13th and 14th cannot be months, so a wrong order of day and month fails on them. One
    // line is a refused login and one carries "*", so marks are compared as well.
    const QList<Written> three = {
        {QDate(2026, 3, 1), QTime(9, 0), QTime(9, 1), 60, {}},
        {QDate(2026, 3, 13), QTime(22, 0), QTime(23, 0), 3600, QStringLiteral("*")},
        {QDate(2026, 3, 14), QTime(8, 0), QTime(8, 0, 15), 15, QStringLiteral("(login timeout)")},
    };
    const QByteArray us = logIn(locale("en_US"), three);
    QTest::newRow("CR LF") << us;
    QTest::newRow("LF") << QByteArray(us).replace("\r\n", "\n");
    QTest::newRow("CR alone") << QByteArray(us).replace("\r\n", "\r");
    // Takes the two bytes of the last CR LF away, leaving a final line that only the end of the
    // file closes.
    QTest::newRow("no end after the last line") << us.chopped(2);
    // The CR of a CR LF as the last byte of a block read, its LF the first of the next.
    QTest::newRow("CR LF across a block") << QByteArray(65535, 'x') + "\r\n" + us;
    // 200000 bytes span more than three blocks of 65536, so a line has to be put together from
    // several reads before it is split off.
    QTest::newRow("a line longer than a block") << QByteArray(200000, 'y') + "\n" + us;
    // The reader's own form fails on the 13th: the file is read again under the next forms.
    QTest::newRow("forms found on a later pass") << logIn(locale("de_DE"), three);
    // US lines followed by French ones: no single form reads them all, so each part has to be read
    // in its own.
    QTest::newRow("forms changed within the file") << us + logIn(locale("fr_FR"), three);
    QTest::newRow("empty") << QByteArray();
}

// A log read from its file a line at a time reads as the same content read whole.
void tst_DaySeries::fileReadsAsContent()
{
    QFETCH(QByteArray, content);
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(file.write(content), content.size());
    // QTemporaryFile buffers what is written, while ParseFile() works on the bare handle and sees
    // only what has reached the system. Nothing rewinds the file either, so the handle still
    // stands behind the last byte and ParseFile() has to find the start by itself.
    QVERIFY(file.flush());
    const LogReader reader(locale("en_US"), QDate(2026, 3, 15));
    const QList<LogLine> whole = reader.Parse(content);
    QList<LogLine> streamed;
    const Outcome read = reader.ParseFile(file.handle(), [&](LogLine &&line) {
        streamed.append(std::move(line));
        return true;
    });
    QVERIFY2(read, qPrintable(read.problem()));
    // A file may take several passes before its forms are found. Lines handed on in an earlier
    // pass and again in a later one would show up here as too many.
    QCOMPARE(streamed.size(), whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QCOMPARE(streamed[i].text, whole[i].text);
        QCOMPARE(streamed[i].parsed, whole[i].parsed);
        QCOMPARE(streamed[i].date, whole[i].date);
        QCOMPARE(streamed[i].start, whole[i].start);
        QCOMPARE(streamed[i].end, whole[i].end);
        QCOMPARE(streamed[i].seconds, whole[i].seconds);
        QCOMPARE(streamed[i].markText, whole[i].markText);
    }
    // Each content other than the empty one ends with a line from the writer. Without this check,
    // two readings that both failed would agree with each other and pass.
    if (!content.isEmpty())
        QVERIFY(whole.last().parsed);
}

// A log replaced by a link to a file elsewhere is not read through it.
void tst_DaySeries::aLinkedLogIsNotFollowed()
{
    BlackBoxFixture f;
    f.addIsp(Isp);
    const QString outside = f.dir.path() + QStringLiteral("/outside.log");
    {
        // The inner scope closes the file, so the hour it records is on disk before anything tries
        // to reach it through the link.
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(logIn(locale("en_US"),
                         {{QDate(2026, 3, 9), QTime(10, 0, 0), QTime(11, 0, 0), 3600, QString()}}));
    }
    QVERIFY(QFile::link(outside, f.blackBox.currentLogPath(SupervisorName, Isp)));
    // The target's connection of 9 March lies inside these periods. If the link were followed, the
    // total would be 3600, so 0 shows that it was not.
    const BillingPeriods periods = BillingPeriods::Around(1, QDate(2026, 3, 10));
    const DaySeries series = LoadDaySeries(f.blackBox, SupervisorName, Isp, periods,
                                           LogReader(locale("en_US"), QDate(2026, 3, 10)));
    QCOMPARE(series.total(series.first(), series.last()), 0);
    // Reading the log's raw bytes refuses the link in the same way and gives no content rather
    // than the target's.
    QCOMPARE(ReadLogFile(f.blackBox, SupervisorName, Isp, false), QByteArray());
}

// A time past its field's range does not read; a line of ASCII and one that is not read alike
// from the bytes as from the text.
void tst_DaySeries::timesAndLinesAsWritten_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QTime>("end");
    QTest::newRow("last second of the day")
        << "C" << QByteArray("- 4 Mar 2026   23:59:00   23:59:59  59 seconds. ") << true
        << QTime(23, 59, 59);
    QTest::newRow("hour 24") << "C"
                             << QByteArray("- 4 Mar 2026   23:59:00   24:00:00  60 seconds. ")
                             << false << QTime();
    QTest::newRow("minute 60") << "C"
                               << QByteArray("- 4 Mar 2026   09:00:00   09:60:00  60 seconds. ")
                               << false << QTime();
    QTest::newRow("second 60") << "C"
                               << QByteArray("- 4 Mar 2026   09:00:00   09:00:60  60 seconds. ")
                               << false << QTime();
    // On the 12-hour clock 12 PM stays 12, where 1 PM to 11 PM have 12 added. The length of 60
    // seconds fits 11:59 to 12:00.
    QTest::newRow("12 PM is noon")
        << "en_US" << QByteArray("- 3/4/26   11:59:00 AM   12:00:00 PM  60 seconds. ") << true
        << QTime(12, 0);
    // The hour has to lie between 1 and 12 when AM or PM follows; 13 is refused even though the
    // 24-hour clock knows it.
    QTest::newRow("hour 13 on the 12-hour clock")
        << "en_US" << QByteArray("- 3/4/26   12:59:00 PM   13:00:00 PM  60 seconds. ") << false
        << QTime();
    QTest::newRow("a name that is not ASCII")
        << "en_US"
        << QByteArray("- 3/4/26   9:00:00 AM   9:00:10 AM  10 seconds. (bad password: Zo\xc3\xab)")
        << true << QTime(9, 0, 10);
    // The stray byte stands behind the length phrase, where the mark goes, so the date, the times
    // and the length in front of it still read.
    QTest::newRow("bytes that are not UTF-8")
        << "en_US" << QByteArray("- 3/4/26   9:00:00 AM   9:00:10 AM  10 seconds. \xff") << true
        << QTime(9, 0, 10);
}

void tst_DaySeries::timesAndLinesAsWritten()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, line);
    QFETCH(bool, parsed);
    QFETCH(QTime, end);
    const LogReader r(QLocale(reader), QDate(2026, 3, 15));
    const QList<LogLine> lines = r.Parse(line + "\r\n");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].parsed, parsed);
    if (parsed)
        QCOMPARE(lines[0].end, end);
    // Reads the same bytes through the fields-only entry, which must agree with Parse() on every
    // field. That holds for lines that do not read as well: both have to leave the same empty
    // values.
    const QList<LogReader::Fields> fields = r.ParseFields(LogText(line + "\r\n"));
    QCOMPARE(fields.size(), 1);
    QCOMPARE(fields[0].parsed, parsed);
    QCOMPARE(fields[0].end, lines[0].end);
    QCOMPARE(fields[0].start, lines[0].start);
    QCOMPARE(fields[0].date, lines[0].date);
    QCOMPARE(fields[0].seconds, lines[0].seconds);
}

namespace {

// Each line's fields as the day series takes them, in words, so that a difference names its line.
QStringList described(const QList<LogReader::Fields> &fields)
{
    QStringList out;
    for (const LogReader::Fields &f : fields)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(f.parsed ? 1 : 0)
                   .arg(f.connection ? 1 : 0)
                   .arg(f.date.toString(Qt::ISODate), f.start.toString(Qt::ISODate),
                        f.end.toString(Qt::ISODate))
                   .arg(f.seconds);
    return out;
}

// The same from the lines the reader hands on whole.
QStringList described(const QList<LogLine> &lines)
{
    QList<LogReader::Fields> fields;
    for (const LogLine &l : lines) {
        LogReader::Fields f;
        // A line that was not read keeps the default Fields, whatever the LogLine still holds.
        // Lists from Parse() and ParseFields() therefore only match if ParseFields() also leaves
        // such a line at its defaults.
        if (l.parsed)
            f = {l.date, l.start, l.end, l.seconds, true, l.isConnection()};
        fields << f;
    }
    return described(fields);
}

} // namespace

void tst_DaySeries::ownFormsAreTheWritersOnly_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("locale");
    // -1 in this column or the next means that the row says nothing about that part, so each row
    // checks either a date form or a time form.
    QTest::addColumn<int>("date"); // LogForms::OwnDate
    QTest::addColumn<int>("time"); // LogForms::OwnTime
    using D = LogForms::OwnDate;
    using T = LogForms::OwnTime;
    const QLocale c = QLocale::c();
    const QLocale us = locale("en_US");
    // The format is asked of the writer's own LineFormat, not spelled out, so the row follows the
    // writer if its form for this locale changes.
    QTest::newRow("the C locale's date")
        << LineFormat::DateFormat(c) << "C" << int(D::DayMonthNameYear) << -1;
    QTest::newRow("the C locale's time")
        << LineFormat::TimeFormat(c) << "C" << -1 << int(T::Clock24);
    QTest::newRow("en_US's date") << LineFormat::DateFormat(us) << "en_US"
                                  << int(D::MonthDayShortYear) << -1;
    QTest::newRow("en_US's time") << LineFormat::TimeFormat(us) << "en_US" << -1 << int(T::Clock12);
    // The same form with the month names of another language reads other words.
    QTest::newRow("d MMM yyyy in French") << "d MMM yyyy"
                                          << "fr_FR" << int(D::Other) << -1;
    QTest::newRow("de_DE's date") << LineFormat::DateFormat(locale("de_DE")) << "de_DE"
                                  << int(D::Other) << -1;
    // German times have the same form as those of the C locale and so count as its own, although
    // the German date in the row before does not. Date and time are judged separately.
    QTest::newRow("de_DE's time, the C form")
        << LineFormat::TimeFormat(locale("de_DE")) << "de_DE" << -1 << int(T::Clock24);
    QTest::newRow("fi_FI's time") << LineFormat::TimeFormat(locale("fi_FI")) << "fi_FI" << -1
                                  << int(T::Other);
}

// Only the forms the writer makes under C and en_US are read from the bytes, and only where
// their words read as the writer writes them.
void tst_DaySeries::ownFormsAreTheWritersOnly()
{
    QFETCH(QString, format);
    QFETCH(QString, locale);
    QFETCH(int, date);
    QFETCH(int, time);
    // The fetched column named locale hides the helper function of that name inside this test, so
    // the QLocale is built from the string directly.
    const LocaleForm form(format, QLocale(locale));
    if (date >= 0)
        QCOMPARE(int(LogForms::OwnDateOf(form)), date);
    if (time >= 0)
        QCOMPARE(int(LogForms::OwnTimeOf(form)), time);
}

void tst_DaySeries::ownLinesReadAsTheGeneralPath_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("line");
    // False does not mean that the line is unreadable, only that OwnRead() declines it. The
    // general path then decides, and it may well read the line.
    QTest::addColumn<bool>("own"); // read from its bytes, not by the general path
    // Starts with the two blanks that part it from the end time and finishes with the one that
    // parts it from a mark. Rows below cut it: chopped(1) drops that last blank, chopped(2) the
    // full stop as well.
    const QByteArray phrase = "  32 minutes and 8 seconds. ";
    const QByteArray c = "- 4 Mar 2026   09:15:02   09:47:10";
    const QByteArray us = "- 3/4/26   9:15:02 PM   9:47:10 PM";
    QTest::newRow("C: as written") << "C" << c + phrase << true;
    QTest::newRow("C: two-digit day, hours in the phrase")
        << "C"
        << QByteArray("- 14 Dec 2025   23:00:00   01:00:05  2 hours, 0 minutes and 5 seconds. ")
        << true;
    QTest::newRow("C: program stopped") << "C" << c + phrase + "*" << true;
    QTest::newRow("C: bad password") << "C" << c + phrase + "(bad password: Ann)" << true;
    QTest::newRow("C: login timeout") << "C" << c + phrase + "(login timeout)" << true;
    QTest::newRow("C: no blank after the phrase") << "C" << c + phrase.chopped(1) << true;
    // The writer puts no zero before the day, yet one is accepted here, since both spellings give
    // the same date.
    QTest::newRow("C: day written with two digits")
        << "C"
        << "- 04 Mar 2026   09:15:02   09:47:10" + phrase << true;
    QTest::newRow("C: 29 February of a leap year")
        << "C"
        << "- 29 Feb 2028   09:15:02   09:47:10" + phrase << true;
    QTest::newRow("C: wrong month name") << "C"
                                         << "- 4 Mrz 2026   09:15:02   09:47:10" + phrase << false;
    QTest::newRow("C: month in small letters")
        << "C"
        << "- 4 mar 2026   09:15:02   09:47:10" + phrase << false;
    QTest::newRow("C: month's whole name")
        << "C"
        << "- 4 March 2026   09:15:02   09:47:10" + phrase << false;
    QTest::newRow("C: a tab in the date")
        << "C"
        << "- 4\tMar 2026   09:15:02   09:47:10" + phrase << false;
    // The hour must have two digits in the C form, where en_US takes one or two. A short hour is
    // left to the general path and not guessed at.
    QTest::newRow("C: an hour a digit short")
        << "C"
        << "- 4 Mar 2026   9:15:02   09:47:10" + phrase << false;
    QTest::newRow("C: a year a digit short")
        << "C"
        << "- 4 Mar 202   09:15:02   09:47:10" + phrase << false;
    // 2026 is no leap year, so 29 February is refused here while the same day of 2028 reads above.
    QTest::newRow("C: a day that does not exist")
        << "C"
        << "- 29 Feb 2026   09:15:02   09:47:10" + phrase << false;
    QTest::newRow("C: 31 April") << "C"
                                 << "- 31 Apr 2026   09:15:02   09:47:10" + phrase << false;
    QTest::newRow("C: second 60") << "C"
                                  << "- 4 Mar 2026   09:15:02   09:47:60" + phrase << false;
    QTest::newRow("C: four blanks after the date")
        << "C"
        << "- 4 Mar 2026    09:15:02   09:47:10" + phrase << false;
    // The added blank makes three before the phrase where two are expected. Gaps are matched
    // exactly and not skipped.
    QTest::newRow("C: three blanks after the end") << "C" << c + " " + phrase << false;
    QTest::newRow("C: text after the phrase") << "C" << c + phrase.chopped(1) + "x" << false;
    QTest::newRow("C: not a phrase") << "C" << c + "  thirty minutes " << false;
    // The phrase in every form the reader takes, and some it does not.
    QTest::newRow("C: phrase of seconds only") << "C" << c + "  0 second. " << true;
    QTest::newRow("C: phrase of hours and seconds") << "C" << c + "  1 hour, 5 seconds. " << true;
    QTest::newRow("C: phrase of one unit each")
        << "C" << c + "  1 hour, 1 minute and 1 second. " << true;
    // The word may be plural whatever the number is; "1 hours" reads just like "1 hour".
    QTest::newRow("C: phrase with the plural of one")
        << "C" << c + "  1 hours, 1 minutes and 1 seconds. " << true;
    // Ten digits are the most a number may have. These hours come to 35999999999999 seconds, far
    // past a qint32, so the seconds need 64 bits until they are capped; with eleven digits the
    // line is declined.
    QTest::newRow("C: phrase of ten-digit hours")
        << "C" << c + "  9999999999 hours, 59 minutes and 59 seconds. " << true;
    QTest::newRow("C: phrase of eleven digits") << "C" << c + "  12345678901 seconds. " << false;
    QTest::newRow("C: phrase without its full stop") << "C" << c + "  5 seconds " << false;
    QTest::newRow("C: phrase cut inside its words") << "C" << c + "  1 hour, 5 secon" << false;
    QTest::newRow("C: phrase of a number alone") << "C" << c + "  5" << false;
    // The literal is broken after \xa9 because the c that follows is a hex digit and would be
    // drawn into the escape.
    QTest::newRow("C: phrase with a letter that is not ASCII") << "C"
                                                               << c + "  5 s\xc3\xa9"
                                                                      "conds. "
                                                               << false;
    // Each unit in the phrase is known, but they have to come in the order hours, minutes,
    // seconds.
    QTest::newRow("C: phrase of minutes before hours")
        << "C" << c + "  5 minutes and 1 hour, 5 seconds. " << false;
    QTest::newRow("C: phrase in capitals") << "C" << c + "  5 SECONDS. " << false;
    // One byte outside ASCII, even in the mark, hands the whole line to the general path, which
    // works on decoded text.
    QTest::newRow("C: a name that is not ASCII")
        << "C" << c + phrase + "(bad password: Zo\xc3\xab)" << false;
    QTest::newRow("C: bytes that are not UTF-8") << "C" << c + phrase + "\xff" << false;
    // The mark is 316 characters long here, 15 before the name and 1 after it. It is plain ASCII,
    // and its length alone sends the line to the general path.
    QTest::newRow("C: a long name")
        << "C" << c + phrase + "(bad password: " + QByteArray(300, 'a') + ")" << false;
    QTest::newRow("C: an en_US line") << "C" << us + phrase << false;
    QTest::newRow("en_US: as written") << "en_US" << us + phrase << true;
    QTest::newRow("en_US: two-digit month, day and hour")
        << "en_US"
        << QByteArray("- 12/31/25   11:59:00 PM   12:00:30 AM  1 minute and 30 seconds. ") << true;
    // The times are one minute apart while the phrase says 32 minutes, and the line is still
    // taken: OwnRead() checks the form of a line, not whether its length fits its times.
    QTest::newRow("en_US: noon") << "en_US"
                                 << "- 3/4/26   11:59:00 AM   12:00:00 PM" + phrase << true;
    QTest::newRow("en_US: aborted login") << "en_US" << us + phrase + "(aborted login)" << true;
    QTest::newRow("en_US: other mark") << "en_US" << us + phrase + "(later)" << true;
    // The markers are matched in capitals only, as the writer makes them; "am" goes to the general
    // path.
    QTest::newRow("en_US: am in small letters")
        << "en_US"
        << "- 3/4/26   9:15:02 am   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: no AM or PM") << "en_US"
                                        << "- 3/4/26   9:15:02   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: minutes a digit short")
        << "en_US"
        << "- 3/4/26   9:5:02 PM   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: year of four digits")
        << "en_US"
        << "- 3/4/2026   9:15:02 PM   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: a day that does not exist")
        << "en_US"
        << "- 2/30/26   9:15:02 PM   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: month 13") << "en_US"
                                     << "- 13/4/26   9:15:02 PM   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: hour 13") << "en_US"
                                    << "- 3/4/26   13:15:02 PM   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: hour 0") << "en_US"
                                   << "- 3/4/26   0:15:02 AM   9:47:10 PM" + phrase << false;
    // These three bytes are the UTF-8 form of a narrow no-break space, which some locale data puts
    // before AM and PM. The form read from bytes has a plain blank there.
    QTest::newRow("en_US: a narrow blank before PM")
        << "en_US"
        << "- 3/4/26   9:15:02\xe2\x80\xafPM   9:47:10 PM" + phrase << false;
    QTest::newRow("en_US: trailing text") << "en_US" << us + phrase.chopped(2) + "!" << false;
    QTest::newRow("en_US: a C line") << "en_US" << c + phrase << false;
    // The mark's three bytes stand where the leading "- " should be, so the line does not start as
    // the writer's lines do.
    QTest::newRow("en_US: a byte order mark first") << "en_US"
                                                    << "\xef\xbb\xbf" + us + phrase << false;
}

// A line read from its bytes gives what the general path gives for it; any other line is left
// to the general path, which reads it as it always has.
void tst_DaySeries::ownLinesReadAsTheGeneralPath()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, line);
    QFETCH(bool, own);
    const QLocale writer(reader);
    // Used for both OwnRead() and the reader's reference date. With two different years the paths
    // could put a two-digit year into different centuries and disagree for no fault of the line.
    const int year = 2026;
    const std::optional<LogForms::OwnLine> fromBytes = LogForms::OwnRead(
        line, LogForms::OwnDateOf(LocaleForm(LineFormat::DateFormat(writer), writer)),
        LogForms::OwnTimeOf(LocaleForm(LineFormat::TimeFormat(writer), writer)), year);
    QCOMPARE(fromBytes.has_value(), own);

    const LogReader r(writer, QDate(year, 3, 15));
    const QByteArray content = line + "\r\n";
    // A QString has no bytes to take the quick way from, so this is the general path's answer. The
    // two readings from bytes below must equal it in every row, those that OwnRead() declines
    // included.
    const QStringList general = described(r.ParseFields(QString::fromUtf8(content)));
    QCOMPARE(described(r.ParseFields(LogText(content))), general);
    QCOMPARE(described(r.Parse(content)), general);
    if (fromBytes) {
        // OwnRead() keeps 64-bit seconds while Fields holds a qint32, so the value is cut to the
        // largest qint32 first. It matters for the row of ten-digit hours, which ends up at
        // 2147483647.
        QCOMPARE(
            described(QList<LogReader::Fields>{
                {fromBytes->date, fromBytes->start, fromBytes->end,
                 qint32(std::min<qint64>(fromBytes->seconds, std::numeric_limits<qint32>::max())),
                 true, !LineFormat::IsRefusedLogin(fromBytes->mark)}}),
            general);
    }
}

void tst_DaySeries::ownLogsReadAsTheGeneralPath_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("content");
    // A year of lines as the writer makes them, some across midnight, some marked.
    const auto year = [](const char *writer) {
        QList<Written> lines;
        const QDate first(2025, 3, 21);
        for (int i = 0; i < 2000; ++i) {
            // The two multipliers scatter starts and lengths over their ranges and give the same
            // log on every run. Lengths go from 60 to 7259 seconds, and QTime::addSecs() wraps at
            // midnight, so a late start gets an end early in the day.
            const QTime start = QTime(0, 0).addSecs((i * 7919) % 86000);
            const int seconds = 60 + (i * 104729) % 7200;
            const QString mark = i % 97 == 0   ? QStringLiteral("*")
                                 : i % 89 == 0 ? QStringLiteral("(bad password: Ann)")
                                 : i % 83 == 0 ? QStringLiteral("(login timeout)")
                                               : QString();
            // 2000 lines over 365 days are five or six a day, and the dates never step back. The
            // last line has 1999 * 365 / 2000 = 364 in whole numbers, which is 20 March 2026, the
            // reference date of the reader below.
            lines.append(
                {first.addDays(i * 365 / 2000), start, start.addSecs(seconds), seconds, mark});
        }
        return logIn(locale(writer), lines);
    };
    const QByteArray c = year("C");
    const QByteArray us = year("en_US");
    QTest::newRow("C log under C") << "C" << c;
    QTest::newRow("en_US log under en_US") << "en_US" << us;
    // Passes under the reader's own forms first, then the writer's.
    QTest::newRow("en_US log under de_DE") << "de_DE" << us;
    QTest::newRow("C log under en_US") << "en_US" << c;
    // Read under M/d/yy, then again under d/M/yy for the order of its dates.
    QTest::newRow("en_US log under es_ES") << "es_ES" << us;
    // The line goes in behind the first CR LF after the middle; the 2 added to its index keeps
    // that line end with the part before. Its "pm" in small letters is not the writer's form, so a
    // single line has to take the general path while its neighbours are read from their bytes.
    QTest::newRow("a line edited by hand among them")
        << "en_US"
        << us.left(us.indexOf("\r\n", us.size() / 2) + 2) +
               "- 9/30/25   1:00:00 pm   2:00:00 pm  1 hour, 0 minutes and 0 seconds. \r\n" +
               us.mid(us.indexOf("\r\n", us.size() / 2) + 2);
    // The second half has another form and starts again from the first date, so neither one form
    // nor one rising order of dates covers the file.
    QTest::newRow("the settings changed during the year") << "en_US" << us + c;
}

// Whole logs read from their bytes give every line's fields as the general path gives them.
void tst_DaySeries::ownLogsReadAsTheGeneralPath()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, content);
    const LogReader r(QLocale(reader), QDate(2026, 3, 20));
    const QStringList general = described(r.ParseFields(QString::fromUtf8(content)));
    // One entry for each line end in the content, so no line may be dropped or split, the one
    // edited by hand included.
    QCOMPARE(general.size(), content.count("\r\n"));
    // The leading 1 is the parsed flag. More than half of the lines must have been read, or the
    // comparison below could pass on two lists of unread lines.
    QVERIFY(general.filter(QRegularExpression(QStringLiteral("^1 "))).size() > general.size() / 2);
    QCOMPARE(described(r.ParseFields(LogText(content))), general);
}

QTEST_GUILESS_MAIN(tst_DaySeries)
#include "tst_dayseries.moc"
