/*
 * Checks what the counter and log exports write, by filling a store through the fixture, exporting
 * it as CSV or JSON and parsing the bytes back. Counters are exported either from the settings
 * object that is already open, through ExportCounters, or through an ExportSource opened on the
 * data folder. For log lines the order is Open, Names, optionally NarrowExportNames, then
 * WriteLines with the resulting names. Output runs user by user and, inside each user, ISP by ISP,
 * so the tests find a pair by its position. Both parsers warn and return something empty on
 * malformed bytes, which makes the comparisons after them fail.
 */
#include "BlackBoxFixture.h"
#include "blackbox/Export.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// An ISP name that the store must escape (case, backslash, slash) and that CSV must quote
// (comma, quote, line end).
const QString AwkwardIsp = QStringLiteral("My \"ISP\", Inc.\\dial/up\nsecond line");
// Has nothing to escape or quote, so the pairs on this ISP are the ordinary case beside
// AwkwardIsp.
const QString PlainIsp = QStringLiteral("wanadoo");
// The comma and the quotes force CSV quoting in the user column. The same name is also put inside
// a bad-password mark in logLines, where it has to come back whole as loginUser.
const QString Ann = QStringLiteral("Ann, the \"second\"");

// RFC 4180 read strictly: fields separated by commas, rows by CR LF, quoted fields with doubled
// quotes inside. Fails the test on anything else.
QList<QStringList> readCsv(const QByteArray &bytes)
{
    // Decoded before it is split, so i counts UTF-16 units and not bytes. Empty input gives an
    // empty list without a warning.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    qsizetype i = 0;
    // True once the current field has content or has been opened by a quote. It tells a quote that
    // opens a field from a stray one, and at the end of the text it reveals a field that no line
    // end closed, even an empty quoted one.
    bool fieldStarted = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (!fieldStarted && c == QLatin1Char('"')) {
            // Inside quotes, commas and line ends are plain text. For example, "a ""b"", c" yields
            // the single field a "b", c.
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    qWarning("unterminated quoted field");
                    return {};
                }
                if (text.at(i) == QLatin1Char('"')) {
                    // A doubled quote stands for one quote and the field goes on; a single one
                    // closes it. The bound is tested first because the closing quote may be the
                    // last character of the text.
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            fieldStarted = true;
            // Only a separator may follow the closing quote. The end of the text is let through
            // here, since the check after the loop refuses it as a row without its line end.
            if (i < text.size() && text.at(i) != QLatin1Char(',') &&
                text.at(i) != QLatin1Char('\r')) {
                qWarning("text after a quoted field");
                return {};
            }
            continue;
        }
        // A comma closes a field even if nothing was read for it, so a,,b gives three fields with
        // an empty one in the middle.
        if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == QLatin1Char('\r')) {
            // A row ends on the pair CR LF and both characters are consumed together. A lone CR is
            // refused here and a lone LF in the branch below, so each unquoted line end has
            // exactly one accepted form.
            if (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n')) {
                qWarning("CR without LF");
                return {};
            }
            row << field;
            rows << row;
            row.clear();
            field.clear();
            fieldStarted = false;
            i += 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\n')) {
            qWarning("quote or line end inside an unquoted field");
            return {};
        } else {
            field += c;
            fieldStarted = true;
            ++i;
        }
    }
    // Every finished row was moved to rows and row cleared, so anything left over means that the
    // final CR LF is absent. With "a,b" at the end of the text, row still holds a and field holds
    // b.
    if (!row.isEmpty() || fieldStarted) {
        qWarning("last row without CR LF");
        return {};
    }
    return rows;
}

// On a parse error, or if the top level is not an object, the result is an empty object. Lookups
// in it yield undefined values, which convert to defaults such as 0 or an empty array, so callers
// should compare with something other than the default.
QJsonObject readJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// The fixture with two users, the supervisor and Ann, on two ISPs, which makes four pairs. The
// supervisor is not added here, yet the exports list that user first.
struct Store : BlackBoxFixture
{
    Store()
    {
        addUser(Ann);
        // The 15 comes back as the ResetDate of this ISP.
        addIsp(AwkwardIsp, 15);
        addIsp(PlainIsp);
        // The values differ from one another, so a counter exported under the wrong column or for
        // the wrong pair shows up. Counters that are not set here are used to check the defaults.
        settings.SetDayTime(Ann, AwkwardIsp, 3725);
        settings.SetMaxDayTime(Ann, AwkwardIsp, 7200);
        settings.SetBillingPeriodNbConnect(Ann, AwkwardIsp, 4);
        settings.SetTotalBillingPeriodTime(AwkwardIsp, 99999);
        // A value on a different user and a different ISP from the ones above shows that the
        // export does not mix up the pairs.
        settings.SetLastDayTime(SupervisorName, PlainIsp, 12);
    }
};

// Finds a column by name, so that tests of values do not depend on column order. Gives -1 for a
// name that is not in the header, so check the result before indexing a row with it if the column
// may be absent.
int columnOf(const QStringList &header, const char *name)
{
    return static_cast<int>(header.indexOf(QLatin1String(name)));
}

} // namespace

// Qt Test runs each private slot as a test, and first calls the slot with the same name plus
// _data, if there is one, for the rows to repeat it with. The class has no fields: tests that need
// data build their own fixture, so they do not depend on the order in which they run.
class tst_Export : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theStoreKeepsTheEscapedForm();
    void countersAsCsv();
    void countersAsJson();
    void volumeColumnsFollowTheTimeColumns();
    void volumeAsJson();
    void unreadableValueIsEmpty();
    void runsBesideAnOpenStore_data();
    void runsBesideAnOpenStore();
    void readOnlyStoreRefusesWrites();
    void missingStoreCreatesNothing();
    void logLines_data();
    void logLines();
    void unknownUserOrIsp_data();
    void unknownUserOrIsp();
    void namesWithBytesThatAreNotUtf8();
    void formatNames();
};

void tst_Export::theStoreKeepsTheEscapedForm()
{
    // If the store held the names as they stand, the comparisons with AwkwardIsp in the other
    // tests would pass without any unescaping, so this checks the condition they rest on.
    Store f;
    // What the export must undo: the list holds tokens, not names.
    QVERIFY(!f.settings.GetIspList()->contains(AwkwardIsp));
    QVERIFY(f.settings.GetIspList()->contains(IspToken(AwkwardIsp)));
}

void tst_Export::countersAsCsv()
{
    Store f;
    const QList<QStringList> rows = readCsv(ExportCounters(f.settings, ExportFormat::Csv));
    // A pair is at row 1 + user * 2 + ISP, counting both from 0. Ann is user 1 and AwkwardIsp is
    // ISP 0, which gives row 3; with PlainIsp it is row 4.
    QCOMPARE(rows.size(), 1 + 2 * 2); // header, two users on two ISPs
    const QStringList &header = rows.at(0);
    QCOMPARE(header.mid(0, 2), (QStringList{"user", "isp"}));
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), header.size());
    // List order: users, and inside them ISPs.
    QCOMPARE(rows.at(1).mid(0, 2), (QStringList{SupervisorName, AwkwardIsp}));
    QCOMPARE(rows.at(2).mid(0, 2), (QStringList{SupervisorName, PlainIsp}));
    QCOMPARE(rows.at(3).mid(0, 2), (QStringList{Ann, AwkwardIsp}));
    const QStringList &ann = rows.at(3);
    QCOMPARE(ann.at(columnOf(header, "DayTime")), QStringLiteral("3725"));
    QCOMPARE(ann.at(columnOf(header, "MaxDayTime")), QStringLiteral("7200"));
    // Never set by the fixture: a limit without a value exports as -1, not as 0 or an empty field.
    QCOMPARE(ann.at(columnOf(header, "MaxSessionTime")), QStringLiteral("-1"));
    QCOMPARE(ann.at(columnOf(header, "BillingPeriodNbConnect")), QStringLiteral("4"));
    // ResetDate and TotalBillingPeriodTime belong to the ISP and not to the pair. CSV has no
    // separate table for them, so they stand on the row of the pair.
    QCOMPARE(ann.at(columnOf(header, "ResetDate")), QStringLiteral("15"));
    QCOMPARE(ann.at(columnOf(header, "TotalBillingPeriodTime")), QStringLiteral("99999"));
    QCOMPARE(rows.at(2).at(columnOf(header, "LastDayTime")), QStringLiteral("12"));
    // Every pair key and every ISP key has its column.
    for (const SettingsKey &key : Settings::Keys) {
        if (key.kind == SettingsKey::Pair || key.kind == SettingsKey::Isp)
            QVERIFY2(columnOf(header, key.key) >= 0, key.key);
    }
}

void tst_Export::countersAsJson()
{
    // Unlike the CSV, the JSON splits the data: ISP counters are checked in "isps" and pair
    // counters in "pairs".
    Store f;
    const QJsonObject root = readJson(ExportCounters(f.settings, ExportFormat::Json));
    QCOMPARE(root.value("format").toString(), QStringLiteral("quorvel-counters"));
    QCOMPARE(root.value("users").toArray(), (QJsonArray{SupervisorName, Ann}));
    const QJsonArray isps = root.value("isps").toArray();
    QCOMPARE(isps.size(), 2);
    QCOMPARE(isps.at(0).toObject().value("name").toString(), AwkwardIsp);
    QCOMPARE(isps.at(0).toObject().value("ResetDate").toInt(), 15);
    QCOMPARE(isps.at(0).toObject().value("TotalBillingPeriodTime").toInt(), 99999);
    const QJsonArray pairs = root.value("pairs").toArray();
    QCOMPARE(pairs.size(), 4);
    // The pairs have the order of the CSV rows but no header before them, so Ann on AwkwardIsp is
    // at 2 here and at 3 there.
    const QJsonObject ann = pairs.at(2).toObject();
    QCOMPARE(ann.value("user").toString(), Ann);
    QCOMPARE(ann.value("isp").toString(), AwkwardIsp);
    QCOMPARE(ann.value("DayTime").toInt(), 3725);
    // A missing key would read as 0 through toInt, so -1 also shows that the unset limit is
    // written out.
    QCOMPARE(ann.value("MaxBillingPeriodTime").toInt(), -1);
}

// The columns of the export before the volume keys stay where they were, so that a reader of
// those still reads them; the volume keys follow, the pair's then the ISP's.
void tst_Export::volumeColumnsFollowTheTimeColumns()
{
    Store f;
    // 5000000000, 6000000000 and 20000000000 do not fit in 32 bits (at most 4294967295 unsigned),
    // so a narrower type anywhere between the setter and the export would change them.
    QVERIFY(f.settings.SetDayReceived(Ann, AwkwardIsp, 5000000000));
    QVERIFY(f.settings.SetBillingPeriodSent(Ann, AwkwardIsp, 1234));
    QVERIFY(f.settings.SetMaxBillingPeriodVolume(Ann, AwkwardIsp, 20000000000));
    QVERIFY(f.settings.SetElapsedDayVolume(Ann, AwkwardIsp, 1));
    QVERIFY(f.settings.SetTotalDayReceived(AwkwardIsp, 6000000000));
    // Written as raw text through the store, because the typed setters take numbers. The leading
    // 12 is deliberate: the export must give an empty field, not the part that looks like a
    // number.
    QVERIFY(f.store.PutValue(SettingsBase::pairSection(Ann, PlainIsp),
                             QStringLiteral("LastDaySent"), QStringLiteral("12 bytes")));
    const QList<QStringList> rows = readCsv(ExportCounters(f.settings, ExportFormat::Csv));
    const QStringList &header = rows.at(0);
    const QStringList timeColumns{"user",
                                  "isp",
                                  "DayTime",
                                  "LastDayTime",
                                  "MaxDayTime",
                                  "DayNbConnect",
                                  "LastDayNbConnect",
                                  "ElapsedDayTime",
                                  "MaxSessionTime",
                                  "LastSessionTime",
                                  "BillingPeriodTime",
                                  "LastBillingPeriodTime",
                                  "MaxBillingPeriodTime",
                                  "BillingPeriodNbConnect",
                                  "LastBillingPeriodNbConnect",
                                  "ElapsedBillingPeriodTime",
                                  "ResetDate",
                                  "WarnedFlag",
                                  "TotalDayTime",
                                  "LastTotalDayTime",
                                  "TotalBillingPeriodTime",
                                  "LastTotalBillingPeriodTime"};
    // Compares names and order of the first 22 columns: user and isp, 14 keys of the pair, then 6
    // of the ISP. A new key put among them breaks this test.
    QCOMPARE(header.mid(0, timeColumns.size()), timeColumns);
    const QStringList volumeColumns{"DayReceived",
                                    "DaySent",
                                    "LastDayReceived",
                                    "LastDaySent",
                                    "MaxDayVolume",
                                    "ElapsedDayVolume",
                                    "BillingPeriodReceived",
                                    "BillingPeriodSent",
                                    "LastBillingPeriodReceived",
                                    "LastBillingPeriodSent",
                                    "MaxBillingPeriodVolume",
                                    "ElapsedBillingPeriodVolume",
                                    "LastSessionReceived",
                                    "LastSessionSent",
                                    "TotalDayReceived",
                                    "TotalDaySent",
                                    "LastTotalDayReceived",
                                    "LastTotalDaySent",
                                    "TotalBillingPeriodReceived",
                                    "TotalBillingPeriodSent",
                                    "LastTotalBillingPeriodReceived",
                                    "LastTotalBillingPeriodSent"};
    // Compares the whole remainder of the header, so a column added at the end fails too until it
    // is listed here. The first 14 belong to the pair and the last 8, from TotalDayReceived on, to
    // the ISP.
    QCOMPARE(header.mid(timeColumns.size()), volumeColumns);

    const QStringList &ann = rows.at(3);
    QCOMPARE(ann.mid(0, 2), (QStringList{Ann, AwkwardIsp}));
    QCOMPARE(ann.at(columnOf(header, "DayTime")), QStringLiteral("3725"));
    QCOMPARE(ann.at(columnOf(header, "DayReceived")), QStringLiteral("5000000000"));
    QCOMPARE(ann.at(columnOf(header, "BillingPeriodSent")), QStringLiteral("1234"));
    QCOMPARE(ann.at(columnOf(header, "MaxBillingPeriodVolume")), QStringLiteral("20000000000"));
    // Unset volumes follow the same split as the time keys: a limit gives -1, while a plain
    // counter such as LastSessionSent below gives 0.
    QCOMPARE(ann.at(columnOf(header, "MaxDayVolume")), QStringLiteral("-1"));
    QCOMPARE(ann.at(columnOf(header, "ElapsedDayVolume")), QStringLiteral("1"));
    QCOMPARE(ann.at(columnOf(header, "TotalDayReceived")), QStringLiteral("6000000000"));
    QCOMPARE(ann.at(columnOf(header, "LastSessionSent")), QStringLiteral("0"));
    // A value that is not a number is empty, as for the time keys.
    QCOMPARE(rows.at(4).at(columnOf(header, "LastDaySent")), QString());
}

void tst_Export::volumeAsJson()
{
    Store f;
    // This is 2^53 + 1, the first positive whole number a double cannot hold: it would be rounded
    // to 9007199254740992.
    QVERIFY(f.settings.SetDayReceived(Ann, AwkwardIsp, 9007199254740993)); // past a double's
    QVERIFY(f.settings.SetTotalBillingPeriodSent(AwkwardIsp, 6000000000));
    // The bytes are kept as well as parsed, since the last check looks at the digits as written
    // and not at what a JSON reader makes of them. That check also fixes the single space after
    // the colon.
    const QByteArray bytes = ExportCounters(f.settings, ExportFormat::Json);
    const QJsonObject root = readJson(bytes);
    const QJsonObject ann = root.value("pairs").toArray().at(2).toObject();
    QCOMPARE(ann.value("MaxDayVolume").toInteger(), qint64(-1));
    const QJsonObject isp = root.value("isps").toArray().at(0).toObject();
    QCOMPARE(isp.value("TotalBillingPeriodSent").toInteger(), qint64(6000000000));
    // Written to the byte, not through a double.
    QVERIFY2(bytes.contains("\"DayReceived\": 9007199254740993"), bytes.constData());
}

void tst_Export::unreadableValueIsEmpty()
{
    Store f;
    // Goes past the typed setters to store text that is no number, for Ann on PlainIsp: CSV row 4,
    // JSON pair 3.
    f.store.PutValue(SettingsBase::pairSection(Ann, PlainIsp), QStringLiteral("DayTime"),
                     QStringLiteral("twelve"));
    const QList<QStringList> rows = readCsv(ExportCounters(f.settings, ExportFormat::Csv));
    QCOMPARE(rows.at(4).at(columnOf(rows.at(0), "DayTime")), QString());
    const QJsonObject root = readJson(ExportCounters(f.settings, ExportFormat::Json));
    // The key has to be present with a null value. If it were left out, value() would give an
    // undefined value, for which isNull() is false.
    QVERIFY(root.value("pairs").toArray().at(3).toObject().value("DayTime").isNull());
}

void tst_Export::runsBesideAnOpenStore_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("csv") << false;
    QTest::newRow("json") << true;
}

// The running program's store stays open (its write-ahead log holding the latest commits)
// while the export reads it.
void tst_Export::runsBesideAnOpenStore()
{
    QFETCH(bool, json);
    Store f;
    // Replaces the 3725 from the fixture just before the export, so finding 4000 shows that the
    // latest commit was read although the writing store has not been closed.
    f.settings.SetDayTime(Ann, AwkwardIsp, 4000);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The source stays in scope to the end of the test, so the last write below happens while both
    // the program's store and the export's are open.
    const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(f.dataFolder());
    QVERIFY2(source, qPrintable(source.problem()));
    const Outcome written =
        (*source)->WriteCounters(json ? ExportFormat::Json : ExportFormat::Csv, out);
    QVERIFY2(written, qPrintable(written.problem()));
    if (json) {
        QCOMPARE(
            readJson(out.data()).value("pairs").toArray().at(2).toObject().value("DayTime").toInt(),
            4000);
    } else {
        const QList<QStringList> rows = readCsv(out.data());
        QCOMPARE(rows.at(3).at(columnOf(rows.at(0), "DayTime")), QStringLiteral("4000"));
    }
    // The program goes on writing afterwards.
    QVERIFY(f.settings.SetDayTime(Ann, AwkwardIsp, 4001));
}

void tst_Export::readOnlyStoreRefusesWrites()
{
    Store f;
    SettingsStore reader;
    QVERIFY2(reader.openReadOnly(f.dataFolder() + QStringLiteral("/settings.sqlite")),
             qPrintable(reader.lastError()));
    QCOMPARE(reader.GetValue(SettingsBase::pairSection(Ann, AwkwardIsp), QStringLiteral("DayTime"),
                             QStringLiteral("0")),
             QStringLiteral("3725"));
    // The refusal must reach the caller as a false result with an error text. The XPos read
    // through the writing store afterwards shows that nothing was changed.
    QVERIFY(!reader.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("1")));
    QVERIFY(reader.lastError().contains(QStringLiteral("READONLY"), Qt::CaseInsensitive) ||
            reader.lastError().contains(QStringLiteral("read-only"), Qt::CaseInsensitive));
    QCOMPARE(f.settings.GetXPos(), std::optional<qint32>(0));

    // A held snapshot does not see what the program commits afterwards; the program goes on.
    QVERIFY2(reader.HoldSnapshot(), qPrintable(reader.lastError()));
    QVERIFY(f.settings.SetDayTime(Ann, AwkwardIsp, 3726));
    QCOMPARE(reader.GetValue(SettingsBase::pairSection(Ann, AwkwardIsp), QStringLiteral("DayTime"),
                             QStringLiteral("0")),
             QStringLiteral("3725"));
    // A reader opened after the commit finds 3726, which shows that the write did arrive and that
    // the old value above comes from the snapshot.
    SettingsStore fresh;
    QVERIFY(fresh.openReadOnly(f.dataFolder() + QStringLiteral("/settings.sqlite")));
    QCOMPARE(fresh.GetValue(SettingsBase::pairSection(Ann, AwkwardIsp), QStringLiteral("DayTime"),
                            QStringLiteral("0")),
             QStringLiteral("3726"));
}

void tst_Export::missingStoreCreatesNothing()
{
    QTemporaryDir empty;
    // Open has to fail on a folder without a database instead of creating one, and its problem
    // text carries both the general prefix and the cause. The folder is checked last, so anything
    // left behind by the attempt would be noticed.
    const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(empty.path());
    QVERIFY(!source);
    QVERIFY2(source.problem().startsWith(QStringLiteral("Couldn't read the settings: ")),
             qPrintable(source.problem()));
    QVERIFY2(source.problem().contains(QStringLiteral("no settings database")),
             qPrintable(source.problem()));
    QVERIFY(QDir(empty.path()).isEmpty());
}

void tst_Export::logLines_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("csv") << false;
    QTest::newRow("json") << true;
}

void tst_Export::logLines()
{
    QFETCH(bool, json);
    Store f;
    // Written before the rotation, so this line is expected under the period "previous". The 1928
    // seconds are the 32 min 8 s from 21:15:02 to 21:47:10.
    QVERIFY(f.blackBox.WriteBlackBoxLine(Ann, AwkwardIsp, QDate(2026, 3, 9), QTime(21, 15, 2),
                                         QTime(21, 47, 10), 1928, QString()));
    // Rotates AwkwardIsp only and must stay between the two writes: the lines added after it are
    // the ones expected as "current".
    f.blackBox.RotateBlackBoxes(AwkwardIsp);
    // Runs past midnight, so the end is earlier in the day than the start; the date stays that of
    // the start and 1200 seconds are the 20 minutes between. The mark "*" is expected as "quit".
    QVERIFY(f.blackBox.WriteBlackBoxLine(Ann, AwkwardIsp, QDate(2026, 3, 10), QTime(23, 50, 0),
                                         QTime(0, 10, 0), 1200, QStringLiteral("*")));
    // The times are 30 seconds apart but 15 are recorded, so the exported seconds must be the
    // recorded number and not one worked out from start and end. The text in brackets splits into
    // the mark "bad-password" and the loginUser.
    QVERIFY(f.blackBox.WriteBlackBoxLine(
        SupervisorName, AwkwardIsp, QDate(2026, 3, 10), QTime(8, 0, 0), QTime(8, 0, 30), 15,
        QStringLiteral("(bad password: ") + Ann + QLatin1Char(')')));
    QVERIFY(f.blackBox.WriteBlackBoxLine(Ann, PlainIsp, QDate(2026, 3, 10), QTime(8, 0, 0),
                                         QTime(8, 0, 30), 30, QString()));

    const ExportFormat format = json ? ExportFormat::Json : ExportFormat::Csv;
    const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(f.dataFolder());
    QVERIFY2(source, qPrintable(source.problem()));
    // WriteLines takes the names to export from its caller, so they are fetched from the same
    // source first.
    const Result<ExportNames> names = (*source)->Names();
    QVERIFY2(names, qPrintable(names.problem()));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const Outcome written = (*source)->WriteLines(*names, format, out);
    QVERIFY2(written, qPrintable(written.problem()));

    // Text in every field lets one expected list serve both formats; the JSON number of seconds is
    // turned into text before it is compared.
    struct Expected
    {
        QString user, isp, period, date, start, end, seconds, mark, loginUser;
    };
    // Export order, not writing order: the supervisor's line was written third but comes first.
    // Within a pair the previous period precedes the current one, and Ann's two lines on
    // AwkwardIsp precede the one on PlainIsp.
    const QList<Expected> expected = {
        {SupervisorName, AwkwardIsp, "current", "2026-03-10", "08:00:00", "08:00:30", "15",
         "bad-password", Ann},
        {Ann, AwkwardIsp, "previous", "2026-03-09", "21:15:02", "21:47:10", "1928", "none", ""},
        {Ann, AwkwardIsp, "current", "2026-03-10", "23:50:00", "00:10:00", "1200", "quit", ""},
        {Ann, PlainIsp, "current", "2026-03-10", "08:00:00", "08:00:30", "30", "none", ""},
    };
    QList<Expected> actual;
    if (json) {
        const QJsonObject root = readJson(out.data());
        QCOMPARE(root.value("format").toString(), QStringLiteral("quorvel-blackbox"));
        for (const QJsonValue &value : root.value("lines").toArray()) {
            const QJsonObject o = value.toObject();
            // In JSON "parsed" is a real boolean, and toBool() would give false for the text
            // "true". The CSV branch below compares with that text.
            QVERIFY(o.value("parsed").toBool());
            QVERIFY(!o.value("line").toString().isEmpty());
            actual.append({o.value("user").toString(), o.value("isp").toString(),
                           o.value("period").toString(), o.value("date").toString(),
                           o.value("start").toString(), o.value("end").toString(),
                           QString::number(o.value("seconds").toInt()), o.value("mark").toString(),
                           o.value("loginUser").toString()});
        }
    } else {
        const QList<QStringList> rows = readCsv(out.data());
        QVERIFY(!rows.isEmpty());
        const QStringList header = rows.at(0);
        for (const QStringList &row : rows.mid(1)) {
            // Checked before the lambda indexes the row by header position, since a short row
            // would be read out of range.
            QCOMPARE(row.size(), header.size());
            const auto at = [&](const char *name) { return row.at(columnOf(header, name)); };
            QCOMPARE(at("parsed"), QStringLiteral("true"));
            actual.append({at("user"), at("isp"), at("period"), at("date"), at("start"), at("end"),
                           at("seconds"), at("mark"), at("loginUser")});
        }
    }
    // Comes before the loop, which indexes both lists by the same i.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Fields are compared one at a time, so a failure names the field that differs.
        QCOMPARE(actual[i].user, expected[i].user);
        QCOMPARE(actual[i].isp, expected[i].isp);
        QCOMPARE(actual[i].period, expected[i].period);
        QCOMPARE(actual[i].date, expected[i].date);
        QCOMPARE(actual[i].start, expected[i].start);
        QCOMPARE(actual[i].end, expected[i].end);
        QCOMPARE(actual[i].seconds, expected[i].seconds);
        QCOMPARE(actual[i].mark, expected[i].mark);
        QCOMPARE(actual[i].loginUser, expected[i].loginUser);
    }

    // One user, one ISP.
    const Result<ExportNames> narrowed = NarrowExportNames(*names, Ann, PlainIsp);
    QVERIFY2(narrowed, qPrintable(narrowed.problem()));
    QCOMPARE(narrowed->users, QStringList{Ann});
    QCOMPARE(narrowed->isps, QStringList{PlainIsp});
    QBuffer one;
    one.open(QIODevice::WriteOnly);
    // Ann has one line on PlainIsp. The CSV has one row more than the JSON has lines, because its
    // header counts as a row.
    QVERIFY((*source)->WriteLines(*narrowed, format, one));
    if (json)
        QCOMPARE(readJson(one.data()).value("lines").toArray().size(), 1);
    else
        QCOMPARE(readCsv(one.data()).size(), 2);
}

void tst_Export::unknownUserOrIsp_data()
{
    // The columns are fetched by these names and types in unknownUserOrIsp. An empty isp, as in
    // the first row, asks for no particular ISP.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("isp");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown user")
        << QStringLiteral("Nobody") << QString()
        << (QStringLiteral("There is no user named \"Nobody\". The users are: ") + SupervisorName +
            QStringLiteral(", ") + Ann + QLatin1Char('.'));
    // Names are compared as they stand: another case is another name.
    QTest::newRow("known user, unknown ISP")
        << Ann << QStringLiteral("myisp")
        << (QStringLiteral("There is no ISP named \"myisp\". The ISPs are: ") + AwkwardIsp +
            QStringLiteral(", ") + PlainIsp + QLatin1Char('.'));
    // Both names are unknown, but only the problem with the user is reported.
    QTest::newRow("the user is looked at first")
        << QStringLiteral("Nobody") << QStringLiteral("myisp")
        << (QStringLiteral("There is no user named \"Nobody\". The users are: ") + SupervisorName +
            QStringLiteral(", ") + Ann + QLatin1Char('.'));
}

void tst_Export::unknownUserOrIsp()
{
    QFETCH(QString, user);
    QFETCH(QString, isp);
    QFETCH(QString, problem);
    Store f;
    const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(f.dataFolder());
    QVERIFY2(source, qPrintable(source.problem()));
    const Result<ExportNames> names = (*source)->Names();
    QVERIFY2(names, qPrintable(names.problem()));
    const Result<ExportNames> narrowed = NarrowExportNames(*names, user, isp);
    // The whole message is compared, including the list of valid names in export order. They
    // appear unescaped, so the one for ISPs contains the line end of AwkwardIsp.
    QVERIFY(!narrowed);
    QCOMPARE(narrowed.problem(), problem);
}

// Entry names that differ only in bytes that are not UTF-8 are two ISPs in the store; they
// export as two names too, in valid UTF-8, and either is asked for by its exported name.
void tst_Export::namesWithBytesThatAreNotUtf8()
{
    // Uses the plain fixture and not Store, so the supervisor is the only user and the two ISPs
    // below are the only ones: a header and two rows.
    BlackBoxFixture f;
    // A lone E9 or E8 followed by a space is not valid UTF-8. Decoding both with replacement
    // characters would make the two names equal, so they are built from bytes with
    // IspNameFromBytes.
    const QString e9 = IspNameFromBytes(QByteArray("Caf\xe9 1"));
    const QString e8 = IspNameFromBytes(QByteArray("Caf\xe8 1"));
    f.addIsp(e9);
    f.addIsp(e8);
    // Different values for the two ISPs, set under names that differ in one byte.
    f.settings.SetDayTime(SupervisorName, e9, 9);
    f.settings.SetDayTime(SupervisorName, e8, 8);
    QVERIFY(f.blackBox.WriteBlackBoxLine(SupervisorName, e9, QDate(2026, 3, 10), QTime(9, 0),
                                         QTime(9, 1), 60, QString()));
    // The expected form is visible text, a backslash, x and two capital hex digits, and not the
    // byte itself.
    const QStringList expected{QStringLiteral("Caf\\xE9 1"), QStringLiteral("Caf\\xE8 1")};

    const QByteArray csv = ExportCounters(f.settings, ExportFormat::Csv);
    // fromUtf8 puts a replacement character where bytes are invalid, so the round trip gives the
    // same bytes back only if the export is valid UTF-8.
    QCOMPARE(QString::fromUtf8(csv).toUtf8(), csv);
    const QList<QStringList> rows = readCsv(csv);
    QCOMPARE(rows.size(), 3);
    QCOMPARE((QStringList{rows[1][1], rows[2][1]}), expected);
    const QJsonObject json = readJson(ExportCounters(f.settings, ExportFormat::Json));
    const QJsonArray isps = json.value("isps").toArray();
    QCOMPARE(isps.size(), 2);
    QCOMPARE((QStringList{isps[0].toObject().value("name").toString(),
                          isps[1].toObject().value("name").toString()}),
             expected);

    const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(f.dir.path());
    QVERIFY2(source, qPrintable(source.problem()));
    const Result<ExportNames> names = (*source)->Names();
    QVERIFY2(names, qPrintable(names.problem()));
    // The empty user leaves the users unrestricted, and the ISP is asked for in its exported form.
    const Result<ExportNames> narrowed = NarrowExportNames(*names, QString(), expected[0]);
    QVERIFY2(narrowed, qPrintable(narrowed.problem()));
    // Narrowing returns the name the store uses, not the exported one that was asked for.
    // WriteLines is given that name and writes the exported form again, as the last check shows.
    QCOMPARE(narrowed->isps, QStringList{e9});
    QByteArray bytes;
    QBuffer out(&bytes);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY((*source)->WriteLines(*narrowed, ExportFormat::Json, out));
    const QJsonArray lines = readJson(bytes).value("lines").toArray();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].toObject().value("isp").toString(), expected[0]);
}

void tst_Export::formatNames()
{
    // Format names are matched without regard to case, and an unknown one gives an empty optional
    // instead of a default format.
    QCOMPARE(ExportFormatNamed(QStringLiteral("csv")), std::optional(ExportFormat::Csv));
    QCOMPARE(ExportFormatNamed(QStringLiteral("JSON")), std::optional(ExportFormat::Json));
    QCOMPARE(ExportFormatNamed(QStringLiteral("xml")), std::nullopt);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Export)
#include "tst_export.moc"
