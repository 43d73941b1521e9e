/*
 * Tests the connection history kept in the settings database, from upgrading an older store to
 * reading rows back. SettingsStore is the code under test; RawDb opens the same file with plain
 * SQL to prepare states the store would not write itself and to check what really ended up on
 * disk. Schema version 1 holds the settings table alone, while version 2 adds connection_history
 * and history_coverage, which records since when the history is complete. Several tests close a
 * store by ending its block before they alter or reopen the file, so the order of the blocks
 * matters.
 */
#include "RawDb.h"
#include "base/IspName.h"
#include "settings/Settings.h"
#include "settings/SettingsBase.h"
#include "settings/SettingsStore.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using OpenResult = SettingsStore::OpenResult;
// Lets whole rows be used as a test data column, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(HistoryRow)

namespace {

// Names that once broke something: case, a backslash, wildcards, a percent sign, non-ASCII.
const QStringList OddUsers = {QStringLiteral("Supervisor"), QStringLiteral("Ann"),
                              QStringLiteral("Zoë_%*?"), QStringLiteral("ΣΊΣΥΦΟΣ")};
// The last name is empty: its sections and history rows have to work like those of any other ISP.
const QStringList OddIsps = {QStringLiteral("MyISP"), QStringLiteral("my\\isp"),
                             QStringLiteral("50%_off"), QString()};

// Builds a consistent row: start 1000 with 60 seconds ends at 1060, at an offset of one hour from
// UTC. The byte counts are not set, which stands for unknown.
HistoryRow row(const QString &user, const QString &isp, qint64 start, qint64 seconds,
               const QString &mark = QString())
{
    HistoryRow r;
    r.user = user;
    r.isp = isp;
    r.start = start;
    r.end = start + seconds;
    r.utcOffset = 3600;
    r.seconds = seconds;
    r.mark = mark;
    return r;
}

} // namespace

class tst_History : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void migratesThePreviousVersionKeepingEveryValue();
    void newStoreHasAnEmptyHistoryCompleteSinceItWasMade();
    void currentVersionOpensUnchanged();
    void newerVersionIsRefused();
    void migrationThatFailsLeavesTheStoreAsItWas();
    void historyOfOtherColumnsIsSetAside();
    void rowsReadBackAsWritten_data();
    void rowsReadBackAsWritten();
    void pairsAreFoundAsSettingsFindThem();
    void betweenTwoInstants_data();
    void betweenTwoInstants();
    void rowRidesTheCallersTransaction_data();
    void rowRidesTheCallersTransaction();
    void readOnlyStore();
    void readOnlyStoreOfThePreviousVersionHasNoHistory();

private:
    QString dbPath() const { return m_dir->filePath(QStringLiteral("settings.sqlite")); }
    // A store as the previous Quorvel left it: schema 1, write-ahead log, every kind of key.
    void writePreviousVersion();
    // Renewed by init(), so a test begins without a database file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QMap<QPair<QString, QString>, QString> m_written; // (section, key) -> value
};

void tst_History::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_written.clear();
}

// Deletes the folder with the database in it. The stores and raw connections are locals of the
// tests and are closed by then.
void tst_History::cleanup()
{
    m_dir.reset();
}

// Uses plain SQL throughout, because a store created by SettingsStore would already have version
// 2. What it writes is also kept in m_written for the tests to compare with.
void tst_History::writePreviousVersion()
{
    RawDb raw(dbPath());
    // SQLite cannot switch to write-ahead logging inside a transaction, so this comes before
    // BEGIN.
    QVERIFY(raw.exec("PRAGMA journal_mode = WAL"));
    QVERIFY(raw.exec("BEGIN IMMEDIATE"));
    QVERIFY(raw.exec("CREATE TABLE setting(section TEXT, key TEXT, value TEXT, section_fold TEXT, "
                     "key_fold TEXT, PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID"));
    // This number is what later tells SettingsStore that the file needs migrating.
    QVERIFY(raw.exec("PRAGMA user_version = 1"));
    // Counts the values over all keys and sections, to vary their form: 1 gives "7919", 2 gives a
    // text with blanks and a backslash, 3 gives "-1", 4 gives "31676" and so on.
    int n = 0;
    for (const SettingsKey &key : Settings::Keys) {
        // The sections in which this key can occur, depending on its kind. The fixed kinds have
        // one.
        QStringList sections;
        switch (key.kind) {
        case SettingsKey::Setup:
            sections = {QStringLiteral("Setup")};
            break;
        case SettingsKey::Users:
            sections = {QStringLiteral("Users")};
            break;
        case SettingsKey::ISP:
            sections = {QStringLiteral("ISP")};
            break;
        case SettingsKey::User:
            for (const QString &user : OddUsers)
                sections << SettingsBase::userSection(user);
            break;
        case SettingsKey::Isp:
            for (const QString &isp : OddIsps)
                sections << SettingsBase::ispSection(isp);
            break;
        // Four users by four ISPs, so a key of this kind is written 16 times.
        case SettingsKey::Pair:
            for (const QString &user : OddUsers)
                for (const QString &isp : OddIsps)
                    sections << SettingsBase::pairSection(user, isp);
            break;
        }
        for (const QString &section : sections) {
            // Texts of every form: numbers, negative ones, texts with blanks and backslashes.
            const QString value = (++n % 3 == 0) ? QStringLiteral("-1")
                                  : (n % 3 == 1) ? QString::number(n * 7919)
                                                 : QStringLiteral(" text\\with %1 ").arg(n);
            QVERIFY(raw.put(section, QLatin1String(key.key), value));
            // One entry for each row written; migrationThatFailsLeavesTheStoreAsItWas() compares
            // the size of the map with the number of rows in the table.
            m_written.insert({section, QLatin1String(key.key)}, value);
        }
    }
    QVERIFY(raw.exec("COMMIT"));
}

void tst_History::migratesThePreviousVersionKeepingEveryValue()
{
    writePreviousVersion();
    // Taken before the store touches the file and in the order of the primary key, so the two
    // lists can be compared as they are.
    QStringList before;
    {
        RawDb raw(dbPath());
        before = raw.rows("SELECT section, key, value, section_fold, key_fold FROM setting "
                          "ORDER BY section_fold, key_fold");
    }
    // Makes sure that the comparison further down is not one of two nearly empty lists.
    QVERIFY(before.size() > 100);

    // The recorded instant must lie between the clock readings before and after open(), both ends
    // included, since the clock counts whole seconds.
    const qint64 openedAt = QDateTime::currentSecsSinceEpoch();
    SettingsStore store;
    // An upgraded store counts as Opened; Created is for a file that did not exist.
    QCOMPARE(store.open(dbPath()), OpenResult::Opened);
    const qint64 afterOpen = QDateTime::currentSecsSinceEpoch();

    // The fallback is a text that none of the stored values equals, so a lost key cannot pass for
    // a kept one.
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
        QCOMPARE(store.GetValue(it.key().first, it.key().second, QStringLiteral("<absent>")),
                 std::optional<QString>(it.value()));
    const Result<std::optional<qint64>> since = store.HistoryCompleteSince();
    QVERIFY2(since.ok(), qPrintable(since.problem()));
    QVERIFY(since->has_value());
    // The first star opens the Result and the second the optional in it, which the two checks
    // above have shown to be filled.
    QVERIFY(**since >= openedAt && **since <= afterOpen);
    for (const QString &user : OddUsers) {
        for (const QString &isp : OddIsps) {
            // Asks over the full range of instants: the migration has no past connections to bring
            // along, so each pair must come back empty and without an error.
            const Result<QList<HistoryRow>> rows = store.HistoryBetween(
                user, isp, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
            QVERIFY(rows.ok());
            QVERIFY(rows->isEmpty());
        }
    }
    // The table itself, byte for byte, and the version moved on.
    RawDb raw(dbPath());
    QCOMPARE(raw.rows("SELECT section, key, value, section_fold, key_fold FROM setting "
                      "ORDER BY section_fold, key_fold"),
             before);
    // The version has to move together with the new tables, or the next open would migrate again.
    QCOMPARE(raw.rows("PRAGMA user_version"), QStringList{QStringLiteral("2")});
    QCOMPARE(raw.rows("SELECT count(*) FROM connection_history"), QStringList{QStringLiteral("0")});
}

void tst_History::newStoreHasAnEmptyHistoryCompleteSinceItWasMade()
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    const Result<std::optional<qint64>> since = store.HistoryCompleteSince();
    QVERIFY(since.ok());
    QVERIFY(since->has_value());
    // A new store has missed nothing since it was made, so its history counts as complete from
    // that very moment.
    QVERIFY(**since >= before && **since <= QDateTime::currentSecsSinceEpoch());
    RawDb raw(dbPath());
    QCOMPARE(raw.rows("PRAGMA user_version"), QStringList{QStringLiteral("2")});
    // The filter leaves out the indexes SQLite makes by itself for key constraints. The one that
    // remains is the index betweenTwoInstants() expects the query to use.
    QCOMPARE(raw.rows("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE "
                      "'sqlite_autoindex%'"),
             QStringList{QStringLiteral("connection_history_pair")});
}

void tst_History::currentVersionOpensUnchanged()
{
    qint64 since = 0;
    // Kept whole, to compare with the row read back after the store was closed and opened again.
    const HistoryRow written = row(QStringLiteral("Ann"), QStringLiteral("MyISP"), 1000, 60);
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
        QVERIFY(
            store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("12")));
        QVERIFY(store.AppendHistory(written).ok());
        since = **store.HistoryCompleteSince();
        // The instant is the one recorded at creation, not the time of a later open.
        RawDb raw(dbPath());
        // Both opens may fall within the same second, where a newly recorded instant would look
        // just like the old one. Moving the stored one back by 5000 seconds makes the difference
        // visible.
        QVERIFY(raw.exec("UPDATE history_coverage SET complete_since = complete_since - 5000"));
        since -= 5000;
    }
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Opened);
    QCOMPARE(store.GetValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QString()),
             std::optional<QString>(QStringLiteral("12")));
    // The -1 stands in for a missing instant and cannot equal the expected one, which is close to
    // the present time.
    QCOMPARE(store.HistoryCompleteSince()->value_or(-1), since);
    const Result<QList<HistoryRow>> rows =
        store.HistoryBetween(QStringLiteral("Ann"), QStringLiteral("MyISP"), 0, 10000);
    QVERIFY(rows.ok());
    QCOMPARE(*rows, QList<HistoryRow>{written});
    RawDb raw(dbPath());
    // Opening a current store must not add a second coverage row.
    QCOMPARE(raw.rows("SELECT count(*) FROM history_coverage"), QStringList{QStringLiteral("1")});
}

void tst_History::newerVersionIsRefused()
{
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
    }
    {
        RawDb raw(dbPath());
        // One above the version that this program writes, as a later release might leave it.
        QVERIFY(raw.exec("PRAGMA user_version = 3"));
    }
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Failed);
    QVERIFY2(store.lastError().contains(QStringLiteral("newer")), qPrintable(store.lastError()));
    // Reading is refused as well, since the layout of a newer version is unknown.
    QVERIFY(!store.openReadOnly(dbPath()));
    RawDb raw(dbPath());
    // The refusal must leave the file alone; resetting the version would make it unreadable as
    // what it is.
    QCOMPARE(raw.rows("PRAGMA user_version"), QStringList{QStringLiteral("3")});
}

void tst_History::migrationThatFailsLeavesTheStoreAsItWas()
{
    writePreviousVersion();
    {
        // Something of the previous version's user already holds the history's name.
        RawDb raw(dbPath());
        // Tables and views share one set of names in SQLite, so the migration cannot create its
        // table of this name and has to fail.
        QVERIFY(raw.exec("CREATE VIEW history_coverage AS SELECT 1 AS complete_since"));
    }
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Failed);
    // The message has to say which step failed, here from 1 to 2.
    QVERIFY2(store.lastError().contains(QStringLiteral("from schema version 1 to 2")),
             qPrintable(store.lastError()));
    RawDb raw(dbPath());
    // The version, the missing history table and the settings are checked together: whatever the
    // migration had done before it failed must be undone as a whole.
    QCOMPARE(raw.rows("PRAGMA user_version"), QStringList{QStringLiteral("1")});
    QCOMPARE(raw.rows("SELECT count(*) FROM sqlite_master WHERE name = 'connection_history'"),
             QStringList{QStringLiteral("0")});
    QCOMPARE(raw.rows("SELECT count(*) FROM setting"),
             QStringList{QString::number(m_written.size())});
}

void tst_History::historyOfOtherColumnsIsSetAside()
{
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
    }
    {
        RawDb raw(dbPath());
        QVERIFY(raw.exec("DROP TABLE connection_history"));
        // The version still says 2 while the columns are wrong, so open() has to look at the
        // tables themselves and not rely on the number.
        QVERIFY(raw.exec("CREATE TABLE connection_history(user TEXT, isp TEXT)"));
    }
    SettingsStore store;
    // The store is usable again after this result, and lastError() says what was wrong although
    // open() did not fail.
    QCOMPARE(store.open(dbPath()), OpenResult::RecoveredFromDamage);
    QVERIFY2(store.lastError().contains(QStringLiteral("connection_history")),
             qPrintable(store.lastError()));
    // The old file is kept under another name, so its contents are not lost to the recovery.
    QVERIFY(QFile::exists(store.damagedCopyName()));
}

void tst_History::rowsReadBackAsWritten_data()
{
    QTest::addColumn<HistoryRow>("written");
    // Leaves both byte counts unset; the rows below are variations of it.
    HistoryRow plain = row(QStringLiteral("Ann"), QStringLiteral("MyISP"), 1773130502, 1928);
    QTest::newRow("a connection, no bytes known") << plain;
    HistoryRow bytes = plain;
    // The largest value an SQLite integer can hold. The 0 beside it must come back as 0 and not as
    // unknown.
    bytes.bytesReceived = std::numeric_limits<qint64>::max();
    bytes.bytesSent = 0;
    QTest::newRow("bytes past 32 bits, and none sent") << bytes;
    HistoryRow received = plain;
    // More than 2 to the 32nd, which is 4294967296. The sent count stays unset, so the two must be
    // stored independently of each other.
    received.bytesReceived = 5'000'000'000;
    QTest::newRow("received known, sent not") << received;
    HistoryRow quit = plain;
    quit.mark = QStringLiteral("*");
    // Nine and a half hours behind UTC: 9.5 times 3600 is 34200, so an offset need not be a whole
    // number of hours.
    quit.utcOffset = -34200;
    QTest::newRow("quit, a negative offset") << quit;
    QTest::newRow("bad password") << row(QStringLiteral("Supervisor"), QStringLiteral("my\\isp"),
                                         1773130502, 15, QStringLiteral("(bad password: Zoë_%*?)"));
    // Starts one day before 1970 and lasts 0 seconds, so the start is negative and the end equals
    // it.
    QTest::newRow("empty ISP name")
        << row(QStringLiteral("ΣΊΣΥΦΟΣ"), QString(), -86400, 0, QStringLiteral("(login timeout)"));
}

void tst_History::rowsReadBackAsWritten()
{
    QFETCH(HistoryRow, written);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    const Outcome appended = store.AppendHistory(written);
    QVERIFY2(appended.ok(), qPrintable(appended.problem()));
    // The start is included and the end is not, so this range of one second is the narrowest that
    // can contain the row.
    const Result<QList<HistoryRow>> rows =
        store.HistoryBetween(written.user, written.isp, written.start, written.start + 1);
    QVERIFY2(rows.ok(), qPrintable(rows.problem()));
    // Compares whole rows, so a column lost or altered on the way shows up here.
    QCOMPARE(*rows, QList<HistoryRow>{written});
}

void tst_History::pairsAreFoundAsSettingsFindThem()
{
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    // The four starts differ, so the start alone tells which of the rows was found.
    QVERIFY(store.AppendHistory(row(QStringLiteral("Ann"), QStringLiteral("MyISP"), 100, 10)));
    QVERIFY(store.AppendHistory(row(QStringLiteral("Ann"), QStringLiteral("myisp"), 200, 10)));
    QVERIFY(store.AppendHistory(row(QStringLiteral("Ann2"), QStringLiteral("MyISP"), 300, 10)));
    QVERIFY(store.AppendHistory(row(QStringLiteral("Ann"), QStringLiteral("MyISP%"), 400, 10)));
    const auto startsOf = [&store](const QString &user, const QString &isp) {
        QList<qint64> starts;
        const Result<QList<HistoryRow>> rows = store.HistoryBetween(user, isp, 0, 1000);
        // A failed query gives -1, because an empty list would pass the last check below, which
        // expects no rows.
        if (!rows)
            return QList<qint64>{-1};
        for (const HistoryRow &r : *rows)
            starts << r.start;
        return starts;
    };
    // A user in any case is that user; an ISP is told apart by case, as its sections are.
    QCOMPARE(startsOf(QStringLiteral("ANN"), QStringLiteral("MyISP")), QList<qint64>{100});
    QCOMPARE(startsOf(QStringLiteral("ann"), QStringLiteral("myisp")), QList<qint64>{200});
    // The name must match as a whole: asking for Ann must not find Ann2, nor the other way round.
    QCOMPARE(startsOf(QStringLiteral("Ann2"), QStringLiteral("MyISP")), QList<qint64>{300});
    QCOMPARE(startsOf(QStringLiteral("Ann"), QStringLiteral("MyISP%")), QList<qint64>{400});
    // In an SQL LIKE the underscore stands for any one character and would find the row of MyISP%.
    // The empty result shows that names are compared literally.
    QCOMPARE(startsOf(QStringLiteral("Ann"), QStringLiteral("MyISP_")), QList<qint64>{});
}

void tst_History::betweenTwoInstants_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QList<qint64>>("starts");
    // The two rows with start 200 are both expected; a start does not identify a row.
    QTest::newRow("every row, oldest first")
        << qint64(0) << qint64(1000) << QList<qint64>{100, 200, 200, 300};
    // Half-open ranges let neighbouring periods be asked for one after the other without counting
    // a row twice: the one at 300 belongs to the next.
    QTest::newRow("from is in, to is out") << qint64(200) << qint64(300) << QList<qint64>{200, 200};
    // The row from 100 to 110 is still running at 101, but the start decides where a row belongs.
    QTest::newRow("a row that started before from is not")
        << qint64(101) << qint64(1000) << QList<qint64>{200, 200, 300};
    // With both ends equal nothing can satisfy the range, not even the row that starts exactly
    // there.
    QTest::newRow("empty range") << qint64(300) << qint64(300) << QList<qint64>{};
}

void tst_History::betweenTwoInstants()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QList<qint64>, starts);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    // Written out of order; two at the same start keep the order they were written in.
    for (const qint64 start : {300, 200, 100, 200})
        QVERIFY(
            store.AppendHistory(row(QStringLiteral("Ann"), QStringLiteral("MyISP"), start, 10)));
    // Collected in the order returned, since the order is part of what is tested.
    QList<qint64> got;
    const Result<QList<HistoryRow>> rows =
        store.HistoryBetween(QStringLiteral("Ann"), QStringLiteral("MyISP"), from, to);
    QVERIFY(rows.ok());
    for (const HistoryRow &r : *rows)
        got << r.start;
    QCOMPARE(got, starts);
    // The query is one range of the pair's index, not a scan of the table.
    RawDb raw(dbPath());
    // EXPLAIN QUERY PLAN does not run the statement, so the values in it are arbitrary. Two
    // equalities followed by a range on the start fit one stretch of the index. SQLite ends its
    // index entries with the rowid, which also gives rows of the same start their order without a
    // separate sort. If the conditions or the index change, this text has to follow.
    const QString plan =
        raw.rows("EXPLAIN QUERY PLAN SELECT user FROM connection_history WHERE user_fold = 'ann' "
                 "AND isp_fold = 'x' AND start_utc >= 1 AND start_utc < 2 ORDER BY start_utc, "
                 "rowid")
            .join(QLatin1Char('\n'));
    QVERIFY2(plan.contains(QStringLiteral("USING INDEX connection_history_pair")),
             qPrintable(plan));
}

void tst_History::rowRidesTheCallersTransaction_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed with the counters") << true;
    QTest::newRow("abandoned with the counters") << false;
}

void tst_History::rowRidesTheCallersTransaction()
{
    QFETCH(bool, commit);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    {
        // Lives in a block of its own, because its destructor is what abandons the work when
        // commit() was not called.
        SettingsStore::Transaction transaction(store);
        // A setting and a history row are written under the same transaction, as a connection's
        // counters and its row belong together.
        QVERIFY(store.PutValue(QStringLiteral("Users\\Ann\\MyISP"), QStringLiteral("DayTime"),
                               QStringLiteral("60")));
        QVERIFY(store.AppendHistory(row(QStringLiteral("Ann"), QStringLiteral("MyISP"), 100, 60)));
        // Seen inside the transaction already, by the same connection.
        QCOMPARE(
            store.HistoryBetween(QStringLiteral("Ann"), QStringLiteral("MyISP"), 0, 1000)->size(),
            1);
        // Without this the end of the block has to undo both writes.
        if (commit)
            QVERIFY(transaction.commit());
    }
    RawDb raw(dbPath());
    // Read through another connection, which sees committed data and nothing else. This count and
    // the next must agree: both 1 or both 0.
    QCOMPARE(raw.rows("SELECT count(*) FROM connection_history"),
             QStringList{commit ? QStringLiteral("1") : QStringLiteral("0")});
    QCOMPARE(raw.rows("SELECT count(*) FROM setting"),
             QStringList{commit ? QStringLiteral("1") : QStringLiteral("0")});
}

void tst_History::readOnlyStore()
{
    {
        // The row has to be written by an ordinary store first, which is closed before the file is
        // opened for reading.
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
        QVERIFY(store.AppendHistory(row(QStringLiteral("Ann"), QStringLiteral("MyISP"), 100, 60)));
    }
    SettingsStore store;
    QVERIFY2(store.openReadOnly(dbPath()), qPrintable(store.lastError()));
    // The reads below are made with the snapshot held, so they must work in that state too.
    QVERIFY(store.HoldSnapshot());
    QCOMPARE(store.HistoryBetween(QStringLiteral("Ann"), QStringLiteral("MyISP"), 0, 1000)->size(),
             1);
    QVERIFY(store.HistoryCompleteSince()->has_value());
    const Outcome appended =
        store.AppendHistory(row(QStringLiteral("Ann"), QStringLiteral("MyISP"), 200, 60));
    // Writing is turned down through the returned Outcome with a text for the person, not by an
    // exception or a silent success.
    QVERIFY(!appended.ok());
    QVERIFY(!appended.problem().isEmpty());
}

void tst_History::readOnlyStoreOfThePreviousVersionHasNoHistory()
{
    writePreviousVersion();
    {
        SettingsStore store;
        // Opening for reading accepts the older version and must not migrate it, as that would
        // mean writing.
        QVERIFY2(store.openReadOnly(dbPath()), qPrintable(store.lastError()));
        for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
            QCOMPARE(store.GetValue(it.key().first, it.key().second, QString()),
                     std::optional<QString>(it.value()));
        const Result<std::optional<qint64>> since = store.HistoryCompleteSince();
        QVERIFY(since.ok());
        // An old file is no error here: the call succeeds and the empty optional says that no
        // history was kept.
        QVERIFY(!since->has_value());
        // Asking for rows does fail, since this file has no history table; an empty list would
        // wrongly say that there were no connections.
        QVERIFY(!store.HistoryBetween(QStringLiteral("Ann"), QStringLiteral("MyISP"), 0, 1).ok());
    }
    // Read as it is: still the previous version's file.
    RawDb raw(dbPath());
    // Checked after the read-only store is closed, so a change made on closing would be noticed as
    // well.
    QCOMPARE(raw.rows("PRAGMA user_version"), QStringList{QStringLiteral("1")});
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_History)
#include "tst_history.moc"
