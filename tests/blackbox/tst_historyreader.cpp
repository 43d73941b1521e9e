#include "BlackBoxFixture.h"
#include "RawDb.h"
#include "blackbox/DaySeries.h"
#include "blackbox/Export.h"
#include "blackbox/HistoryReader.h"
#include "blackbox/LogReader.h"
#include "blackbox/UsageOutlook.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QtTest>

#include <cstdlib>
#include <ctime>

namespace {

const QString Isp = QStringLiteral("MyISP");
// Billing day 15, today 5 November 2026: the previous period is 15 September to 14 October,
// the current one 15 October to 14 November, with the end of summer time (25 October, 03:00
// CEST becomes 02:00 CET) in it.
const BillingPeriods Periods = BillingPeriods::Around(15, QDate(2026, 11, 5));

// One connection as the engine knows it: its instants (UTC) and what it counted.
struct Connection
{
    qint64 start;
    qint64 end;
    qint64 seconds;
    QString mark;
    std::optional<qint64> received = std::nullopt;
    std::optional<qint64> sent = std::nullopt;
};

qint64 localInstant(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}

qint64 utcInstant(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc()).toSecsSinceEpoch();
}

Connection lasting(qint64 start, qint64 seconds, const QString &mark = QString())
{
    return {start, start + seconds, seconds, mark};
}

Connection moving(qint64 start, qint64 seconds, qint64 received, qint64 sent)
{
    return {start, start + seconds, seconds, QString(), received, sent};
}

// The previous period's connections (the log rotated after them), then the current one's.
QList<Connection> previousPeriod()
{
    return {
        lasting(localInstant(2026, 9, 15, 0, 5), 600),
        lasting(localInstant(2026, 9, 20, 10, 0), 1800),
        lasting(localInstant(2026, 9, 21, 9, 0), 20, QStringLiteral("(bad password: Ann)")),
        lasting(localInstant(2026, 10, 1, 22, 0), 7200, QStringLiteral("*")),
    };
}

QList<Connection> currentPeriod()
{
    return {
        // Across midnight and the periods' boundary: dated the day it ended.
        lasting(localInstant(2026, 10, 14, 23, 50), 1200),
        lasting(localInstant(2026, 10, 20, 8, 0), 3600, QStringLiteral("*")),
        lasting(localInstant(2026, 10, 22, 23, 0), 3600 * 2),
        // 01:30 CEST to 02:30 CET: two hours that the clock shows as one.
        lasting(utcInstant(2026, 10, 24, 23, 30), 7200),
        lasting(utcInstant(2026, 10, 25, 2, 0), 15, QStringLiteral("(login timeout)")),
        lasting(localInstant(2026, 10, 25, 9, 0), 15, QStringLiteral("(aborted login)")),
        lasting(localInstant(2026, 11, 1, 12, 0), 42),
        lasting(localInstant(2026, 11, 4, 23, 0), 3 * 3600),
    };
}

QDateTime local(qint64 instant)
{
    return QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime);
}

HistoryRow rowOf(const QString &user, const Connection &c)
{
    HistoryRow row;
    row.user = user;
    row.isp = Isp;
    row.start = c.start;
    row.end = c.end;
    row.utcOffset = local(c.start).offsetFromUtc();
    row.seconds = c.seconds;
    row.mark = c.mark;
    row.bytesReceived = c.received;
    row.bytesSent = c.sent;
    return row;
}

struct Fixture : BlackBoxFixture
{
    Fixture() { addIsp(Isp, 15); }

    // Each connection both ways: its Black box line as the writer writes it, and its row.
    void write(const QList<Connection> &connections, bool asLines = true, bool asRows = true)
    {
        for (const Connection &c : connections) {
            if (asLines) {
                const Outcome line = blackBox.WriteBlackBoxLine(
                    SupervisorName, Isp, local(c.end).date(), local(c.start).time(),
                    local(c.end).time(), qint32(c.seconds), c.mark);
                QVERIFY2(line.ok(), qPrintable(line.problem()));
            }
            if (asRows) {
                const Outcome row = store.AppendHistory(rowOf(SupervisorName, c));
                QVERIFY2(row.ok(), qPrintable(row.problem()));
            }
        }
    }
    void writeBothPeriods()
    {
        write(previousPeriod());
        blackBox.RotateBlackBoxes(Isp);
        write(currentPeriod());
    }
    // From when the store says its history is complete.
    void completeSince(qint64 instant)
    {
        const QByteArray sql =
            "UPDATE history_coverage SET complete_since = " + QByteArray::number(instant);
        QVERIFY(RawDb(storeFile()).exec(sql.constData()));
    }
    DaySeries fromLines(const LogReader &reader) const
    {
        return LoadDaySeries(blackBox, SupervisorName, Isp, Periods, reader);
    }
    DaySeries fromHistory(const LogReader &reader) const
    {
        const Result<DaySeries> days =
            HistoryReader(store).LoadDays(blackBox, SupervisorName, Isp, Periods, reader);
        if (!days)
            qFatal("the history could not be read: %s", qPrintable(days.problem()));
        return *days;
    }
    QList<ExportedLine> linesFromHistory(const LogReader &reader) const
    {
        QList<ExportedLine> out;
        const Outcome read = HistoryReader(store).VisitLines(blackBox, reader, SupervisorName, Isp,
                                                             Periods, [&out](ExportedLine &&line) {
                                                                 out.append(std::move(line));
                                                                 return true;
                                                             });
        if (!read)
            qFatal("the history could not be read: %s", qPrintable(read.problem()));
        return out;
    }
    QList<ExportedLine> linesFromFiles(const LogReader &reader) const
    {
        QList<ExportedLine> out;
        for (const bool previous : {true, false}) {
            for (LogLine &line : reader.Parse(ReadLogFile(blackBox, SupervisorName, Isp, previous)))
                out.append({SupervisorName, Isp, previous, std::move(line)});
        }
        return out;
    }
};

QString described(const ExportedLine &e)
{
    const LogLine &l = e.line;
    return QStringLiteral("%1 %2 %3 %4-%5 %6 [%7|%8|%9] %10")
        .arg(e.previous ? QStringLiteral("previous") : QStringLiteral("current"))
        .arg(l.parsed)
        .arg(l.date.toString(Qt::ISODate), l.start.toString(Qt::ISODate),
             l.end.toString(Qt::ISODate))
        .arg(l.seconds)
        .arg(int(l.mark))
        .arg(l.markText, l.user, l.text);
}

QStringList described(const QList<ExportedLine> &lines)
{
    QStringList out;
    for (const ExportedLine &line : lines)
        out << described(line);
    return out;
}

QStringList days(const DaySeries &series)
{
    QStringList out;
    for (qsizetype i = 0; i < series.size(); ++i)
        if (series.secondsAt(i) != 0)
            out << QStringLiteral("%1 %2")
                       .arg(series.first().addDays(i).toString(Qt::ISODate))
                       .arg(series.secondsAt(i));
    out << QStringLiteral("outside %1").arg(series.outside());
    return out;
}

} // namespace

class tst_HistoryReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameAsTheLines_data();
    void sameAsTheLines();
    void sourceFollowsTheCoverage_data();
    void sourceFollowsTheCoverage();
    void rowsAfterTheLinesAreCutAsTheLines();
    void exportReadsTheHistory();
    void outlookReadsTheHistory();
    void daysCarryTheRowsBytes();
    void exportedLinesCarryTheRowsBytes_data();
    void exportedLinesCarryTheRowsBytes();
};

void tst_HistoryReader::initTestCase()
{
    // The days are the local ones: a zone with summer time, whatever this machine's.
    qputenv("TZ", "Europe/Paris");
    tzset();
    QCOMPARE(local(utcInstant(2026, 10, 25, 0, 30)).offsetFromUtc(), 7200);
    QCOMPARE(local(utcInstant(2026, 10, 25, 1, 30)).offsetFromUtc(), 3600);
}

void tst_HistoryReader::sameAsTheLines_data()
{
    QTest::addColumn<int>("coverage");
    QTest::newRow("history covers both periods") << 0;
    QTest::newRow("history began in the previous period") << 1;
    QTest::newRow("history began in the current period, between two connections") << 2;
}

void tst_HistoryReader::sameAsTheLines()
{
    QFETCH(int, coverage);
    Fixture f;
    f.writeBothPeriods();
    const LogReader reader(QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 11, 5));
    const DaySeries lines = f.fromLines(reader);
    const QList<ExportedLine> fileLines = f.linesFromFiles(reader);
    QVERIFY(lines.total(Periods.previousStart, Periods.nextStart) > 0);
    QCOMPARE(fileLines.size(), previousPeriod().size() + currentPeriod().size());

    const qint64 since[] = {localInstant(2026, 9, 1, 0, 0), localInstant(2026, 9, 20, 12, 0),
                            localInstant(2026, 10, 22, 0, 0)};
    f.completeSince(since[coverage]);
    const DaySeries history = f.fromHistory(reader);
    QCOMPARE(days(history), days(lines));
    QCOMPARE(described(f.linesFromHistory(reader)), described(fileLines));
}

void tst_HistoryReader::sourceFollowsTheCoverage_data()
{
    QTest::addColumn<qint64>("since");
    QTest::addColumn<qint64>("expected");
    // A connection of 100 s only in the lines before the history, one of 10 s only in the
    // history after it, and one of 1 s only in the lines after it (the history is believed there).
    QTest::newRow("no period covered: the lines")
        << localInstant(2026, 12, 1, 0, 0) << qint64(100 + 1);
    QTest::newRow("current period covered in part: lines before, rows after")
        << localInstant(2026, 10, 20, 0, 0) << qint64(100 + 10);
    QTest::newRow("both periods covered: the rows only")
        << localInstant(2026, 9, 1, 0, 0) << qint64(10);
}

void tst_HistoryReader::sourceFollowsTheCoverage()
{
    QFETCH(qint64, since);
    QFETCH(qint64, expected);
    Fixture f;
    f.write({lasting(localInstant(2026, 10, 16, 10, 0), 100)}, true, false);
    f.write({lasting(localInstant(2026, 10, 21, 10, 0), 10)}, false, true);
    f.write({lasting(localInstant(2026, 10, 22, 10, 0), 1)}, true, false);
    f.completeSince(since);
    const LogReader reader(QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 11, 5));
    const DaySeries series = f.fromHistory(reader);
    QCOMPARE(series.total(Periods.previousStart, Periods.nextStart), expected);
    qint64 exported = 0;
    for (const ExportedLine &line : f.linesFromHistory(reader))
        exported += line.line.seconds;
    QCOMPARE(exported, expected);
}

// The previous period read from its log, the current one from the rows: a row that reaches back
// over the log's last line is cut at that line's end, as its own line would be.
void tst_HistoryReader::rowsAfterTheLinesAreCutAsTheLines()
{
    Fixture f;
    // 23:00 to 00:40, before the history began: a line only, in the previous period's log.
    f.write({lasting(localInstant(2026, 10, 14, 23, 0), 6000)}, true, false);
    f.blackBox.RotateBlackBoxes(Isp);
    // 00:10 to 00:50, the clock set back between the two: a line and a row.
    f.write({lasting(localInstant(2026, 10, 15, 0, 10), 2400)});
    f.completeSince(HistoryReader::MidnightOf(Periods.currentStart));
    const LogReader reader(QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 11, 5));
    const DaySeries lines = f.fromLines(reader);
    QCOMPARE(lines.seconds(QDate(2026, 10, 14)), 3600);
    QCOMPARE(lines.seconds(QDate(2026, 10, 15)), 2400 + 600);
    QCOMPARE(days(f.fromHistory(reader)), days(lines));
}

void tst_HistoryReader::exportReadsTheHistory()
{
    // --export-log over a store whose history covers today's periods: the row alone, no log.
    Fixture f;
    // Today is never the first day of a period, so the row and today share one.
    f.settings.SetResetDate(Isp, QDate::currentDate().day() % 28 + 1);
    const qint64 start = QDateTime::currentSecsSinceEpoch() - 7200;
    f.completeSince(start - 60 * 86400);
    f.write({lasting(start, 1928, QStringLiteral("*"))}, false, true);
    const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(f.dataFolder());
    QVERIFY2(source.ok(), qPrintable(source.problem()));
    const Result<ExportNames> names = (*source)->Names();
    QVERIFY(names.ok());
    QByteArray bytes;
    QBuffer out(&bytes);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY((*source)->WriteLines(*names, ExportFormat::Csv, out).ok());
    const QList<QByteArray> rows = bytes.split('\n');
    QCOMPARE(rows.size(), 3); // the header, the row, and the end after the last CR LF
    const QDateTime begun = local(start);
    const QDateTime ended = local(start + 1928);
    const QByteArray expected =
        "Supervisor,MyISP,current,true," + ended.date().toString(Qt::ISODate).toUtf8() + ',' +
        begun.time().toString(QStringLiteral("HH:mm:ss")).toUtf8() + ',' +
        ended.time().toString(QStringLiteral("HH:mm:ss")).toUtf8() + ",1928,quit,*,,";
    QVERIFY2(rows.at(1).startsWith(expected), rows.at(1).constData());
    QVERIFY2(rows.at(1).contains("32 minutes and 8 seconds. *"), rows.at(1).constData());
}

void tst_HistoryReader::outlookReadsTheHistory()
{
    // The Days view's series: a row of today with no line, once the history covers the periods.
    Fixture f;
    const QDate today = QDate::currentDate();
    const qint64 start = QDateTime(today, QTime(0, 10)).toSecsSinceEpoch();
    f.completeSince(start - 60 * 86400);
    f.write({lasting(start, 300)}, false, true);
    const LogReader reader(QLocale(QLocale::English, QLocale::UnitedStates), today);
    const UsageOutlook outlook =
        UsageOutlook::For(f.settings, f.blackBox, reader, SupervisorName, Isp, today, QTime(1, 0));
    QCOMPARE(outlook.days.seconds(today), qint64(300));
}

void tst_HistoryReader::daysCarryTheRowsBytes()
{
    // The history complete from noon on 20 October: days before in lines only, the 20th in both.
    Fixture f;
    f.write({lasting(localInstant(2026, 9, 20, 10, 0), 1800),
             lasting(localInstant(2026, 10, 16, 10, 0), 100),
             lasting(localInstant(2026, 10, 20, 8, 0), 60)},
            true, false);
    f.write({moving(localInstant(2026, 10, 20, 14, 0), 60, 5, 5),
             moving(localInstant(2026, 10, 21, 10, 0), 600, 1000, 234),
             moving(localInstant(2026, 10, 21, 12, 0), 60, 1, 0),
             // Two hours across midnight, its bytes split as its seconds are: 3 to 1.
             moving(localInstant(2026, 10, 22, 22, 30), 7200, 4'000'000'001, 3),
             // The link did not say: the day's volume is not known, not smaller.
             lasting(localInstant(2026, 11, 1, 12, 0), 42),
             moving(localInstant(2026, 11, 1, 13, 0), 42, 7, 7)},
            false, true);
    // A refused login is no connection: without bytes, it leaves its day known.
    f.write({lasting(localInstant(2026, 11, 2, 9, 0), 15, QStringLiteral("(login timeout)"))},
            false, true);
    f.completeSince(localInstant(2026, 10, 20, 12, 0));
    const LogReader reader(QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 11, 5));
    const DaySeries series = f.fromHistory(reader);

    const struct
    {
        QDate day;
        std::optional<qint64> bytes;
    } expected[] = {
        {QDate(2026, 9, 20), std::nullopt},
        {QDate(2026, 10, 16), std::nullopt},
        {QDate(2026, 10, 19), std::nullopt},
        {QDate(2026, 10, 20), std::nullopt},
        {QDate(2026, 10, 21), 1235},
        {QDate(2026, 10, 22), 3'000'000'003},
        {QDate(2026, 10, 23), 1'000'000'001},
        {QDate(2026, 10, 24), 0},
        {QDate(2026, 11, 1), std::nullopt},
        {QDate(2026, 11, 2), 0},
        {QDate(2026, 11, 14), 0},
    };
    for (const auto &e : expected) {
        QVERIFY2(series.bytes(e.day) == e.bytes, qPrintable(e.day.toString(Qt::ISODate)));
    }
    // The seconds are as they were without bytes.
    QCOMPARE(series.seconds(QDate(2026, 10, 22)), qint64(5400));
    QCOMPARE(series.seconds(QDate(2026, 10, 23)), qint64(1800));
    QCOMPARE(series.totalBytes(QDate(2026, 10, 21), QDate(2026, 10, 31)),
             std::optional<qint64>(4'000'001'239));
    QCOMPARE(series.totalBytes(Periods.currentStart, series.last()), std::nullopt);
    QCOMPARE(series.totalBytes(Periods.previousStart, Periods.currentStart.addDays(-1)),
             std::nullopt);

    // A store without a history: no day has bytes.
    Fixture lines;
    lines.write({lasting(localInstant(2026, 10, 21, 10, 0), 600)}, true, false);
    const DaySeries fromLines = lines.fromLines(reader);
    QCOMPARE(fromLines.seconds(QDate(2026, 10, 21)), qint64(600));
    QCOMPARE(fromLines.bytes(QDate(2026, 10, 21)), std::nullopt);
}

void tst_HistoryReader::exportedLinesCarryTheRowsBytes_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("CSV") << false;
    QTest::newRow("JSON") << true;
}

void tst_HistoryReader::exportedLinesCarryTheRowsBytes()
{
    QFETCH(bool, json);
    // A line from before the history, a row with its bytes, a row whose link did not say.
    Fixture f;
    f.write({lasting(localInstant(2026, 10, 16, 10, 0), 100)}, true, false);
    f.write({moving(localInstant(2026, 10, 21, 10, 0), 600, 1000, 9'000'000'000),
             lasting(localInstant(2026, 10, 22, 10, 0), 60)},
            false, true);
    f.completeSince(localInstant(2026, 10, 20, 0, 0));
    const LogReader reader(QLocale(QLocale::English, QLocale::UnitedStates), QDate(2026, 11, 5));
    const QList<ExportedLine> lines = f.linesFromHistory(reader);
    QCOMPARE(lines.size(), 3);
    const ExportFormat format = json ? ExportFormat::Json : ExportFormat::Csv;
    const QByteArray bytes = ExportLines(lines, format);
    // The same lines without their bytes: what the export wrote before it had them.
    QList<ExportedLine> bare = lines;
    for (ExportedLine &line : bare)
        line.bytesReceived = line.bytesSent = std::nullopt;
    const QByteArray before = ExportLines(bare, format);

    const std::optional<qint64> received[] = {std::nullopt, 1000, std::nullopt};
    const std::optional<qint64> sent[] = {std::nullopt, 9'000'000'000, std::nullopt};
    if (json) {
        const QJsonArray now = QJsonDocument::fromJson(bytes).object().value("lines").toArray();
        const QJsonArray then = QJsonDocument::fromJson(before).object().value("lines").toArray();
        QCOMPARE(now.size(), 3);
        for (qsizetype i = 0; i < now.size(); ++i) {
            QJsonObject o = now.at(i).toObject();
            QCOMPARE(o.value("received"),
                     received[i] ? QJsonValue(*received[i]) : QJsonValue(QJsonValue::Null));
            QCOMPARE(o.value("sent"),
                     sent[i] ? QJsonValue(*sent[i]) : QJsonValue(QJsonValue::Null));
            // Every other field as it was.
            QJsonObject old = then.at(i).toObject();
            for (const char *key : {"received", "sent"}) {
                o.remove(QLatin1String(key));
                old.remove(QLatin1String(key));
            }
            QCOMPARE(o, old);
            QCOMPARE(o.value("seconds").toInt(), lines.at(i).line.seconds);
        }
        // Written to the byte, past 2^32.
        QVERIFY(bytes.contains("\"sent\": 9000000000}"));
    } else {
        const QList<QByteArray> rows = bytes.split('\n');
        const QList<QByteArray> rowsBefore = before.split('\n');
        QCOMPARE(rows.size(), 5); // the header, three lines, the end after the last CR LF
        QCOMPARE(rows.at(0), QByteArray("user,isp,period,parsed,date,start,end,seconds,mark,"
                                        "markText,loginUser,line,received,sent\r"));
        for (qsizetype i = 0; i < 3; ++i) {
            const QByteArray row = rows.at(i + 1);
            const QByteArray old = rowsBefore.at(i + 1);
            // The new fields come last: everything before them is as it was.
            const QByteArray tail = ',' + (received[i] ? QByteArray::number(*received[i]) : "") +
                                    ',' + (sent[i] ? QByteArray::number(*sent[i]) : "") + '\r';
            QVERIFY2(row.endsWith(tail), row.constData());
            QCOMPARE(row.left(row.size() - tail.size()), old.left(old.size() - 3));
        }
        QVERIFY(rows.at(2).startsWith("Supervisor,MyISP,current,true,2026-10-21,10:00:00,"
                                      "10:10:00,600,none,"));
    }
}

QTEST_GUILESS_MAIN(tst_HistoryReader)
#include "tst_historyreader.moc"
