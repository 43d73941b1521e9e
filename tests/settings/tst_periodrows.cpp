// The rows of the periods' keys: what the upgrade from the first schema keeps of them, that a
// store holding every key at its default rolls as a sparse one does, and writes of counters that
// make no row of a default.
#include "RawDb.h"
#include "StoreSnapshot.h"
#include "base/IspName.h"
#include "settings/PeriodKeys.h"
#include "settings/PeriodRoll.h"
#include "settings/Settings.h"
#include "settings/SettingsBase.h"
#include "settings/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <tuple>

namespace {

const QString Absent = QStringLiteral("<absent>");
const QStringList Users{QStringLiteral("Supervisor"), QStringLiteral("Ann"), QStringLiteral("Bob")};
const QStringList Isps{QStringLiteral("Alpha"), QStringLiteral("Beta NET")};

// The first schema's store as the previous Quorvel left it: the table alone, version 1, the rows
// written through a second connection.
bool writeFirstSchema(const QString &fileName,
                      const QList<std::tuple<QString, QString, QString>> &rows)
{
    RawDb db(fileName);
    bool ok = db.exec("CREATE TABLE IF NOT EXISTS setting(section TEXT, key TEXT, value TEXT, "
                      "section_fold TEXT, key_fold TEXT, PRIMARY KEY(section_fold, "
                      "key_fold)) WITHOUT ROWID; PRAGMA user_version = 1; BEGIN");
    for (const auto &[section, key, value] : rows) {
        if (!ok)
            break;
        ok = db.put(section, key, value);
    }
    return ok && db.exec("COMMIT");
}

qint64 queryInteger(const QString &fileName, const char *sql)
{
    bool ok = false;
    const qint64 value = RawDb(fileName).rows(sql).value(0).toLongLong(&ok);
    return ok ? value : -1;
}

qint64 rowCount(const QString &fileName)
{
    return queryInteger(fileName, "SELECT count(*) FROM setting");
}

QList<std::tuple<QString, QString, QString>> everyPeriodKey(const QString &value)
{
    QList<std::tuple<QString, QString, QString>> rows;
    for (const PeriodKeys &period : Periods) {
        for (const QString &user : Users) {
            for (const QString &isp : Isps) {
                const QString section = SettingsBase::pairSection(user, isp);
                for (const PeriodKeys::RolledCounter &c : period.pairCounters())
                    rows << std::tuple(section, QString::fromLatin1(c.current), value)
                         << std::tuple(section, QString::fromLatin1(c.last), value);
                for (const char *flag : period.pairFlags())
                    rows << std::tuple(section, QString::fromLatin1(flag), value);
            }
        }
        for (const QString &isp : Isps) {
            for (const PeriodKeys::RolledCounter &c : period.ispCounters())
                rows << std::tuple(SettingsBase::ispSection(isp), QString::fromLatin1(c.current),
                                   value)
                     << std::tuple(SettingsBase::ispSection(isp), QString::fromLatin1(c.last),
                                   value);
        }
    }
    return rows;
}

// What a day of use leaves, a few pairs with values, the rest absent; written over either store.
QList<std::tuple<QString, QString, QString>> dayOfUse()
{
    const QString annAlpha = SettingsBase::pairSection(Users.at(1), Isps.at(0));
    const QString supBeta = SettingsBase::pairSection(Users.at(0), Isps.at(1));
    const QString alpha = SettingsBase::ispSection(Isps.at(0));
    return {
        {QStringLiteral("Users"), QStringLiteral("List"), Users.join(QLatin1Char(','))},
        {QStringLiteral("ISP"), QStringLiteral("List"), Isps.join(QLatin1Char(','))},
        {annAlpha, QStringLiteral("DayTime"), QStringLiteral("600")},
        {annAlpha, QStringLiteral("LastDayTime"), QStringLiteral("900")},
        {annAlpha, QStringLiteral("DayReceived"), QStringLiteral("5000000123")},
        {annAlpha, QStringLiteral("ElapsedDayTime"), QStringLiteral("1")},
        {annAlpha, QStringLiteral("BillingPeriodTime"), QStringLiteral("6000")},
        {annAlpha, QStringLiteral("MaxDayTime"), QStringLiteral("7200")},
        {supBeta, QStringLiteral("LastDaySent"), QStringLiteral("77")},
        {supBeta, QStringLiteral("DayNbConnect"), QStringLiteral("2")},
        {alpha, QStringLiteral("TotalDayTime"), QStringLiteral("5000")},
        {alpha, QStringLiteral("LastTotalDayTime"), QStringLiteral("4000")},
        {alpha, QStringLiteral("WarnedFlag"), QStringLiteral("0")},
    };
}

QStringList everyValue(const SettingsStore &store)
{
    QStringList values;
    for (const QString &user : Users)
        for (const QString &isp : Isps)
            values << StoreSnapshot(store, user, isp);
    return values;
}

// A snapshot in which a key at its default reads as absent: what the getters give is the same.
QStringList asRead(QStringList snapshot)
{
    for (QString &line : snapshot) {
        for (const SettingsKey &key : Settings::Keys) {
            const QString tail = QLatin1Char('/') + QLatin1String(key.key) + QLatin1Char('=');
            if (line.contains(tail) &&
                line.endsWith(tail + QString::fromLatin1(key.defaultText).remove(QLatin1Char('"'))))
                line = line.left(line.indexOf(tail) + tail.size()) + Absent;
        }
    }
    return snapshot;
}

} // namespace

class tst_PeriodRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void periodKeysDefaultToZero();
    void upgradeDropsOnlyDefaultRowsOfThePeriods();
    void storeOfDefaultsRollsAsTheSparseOne_data();
    void storeOfDefaultsRollsAsTheSparseOne();
    void zeroMakesNoRow_data();
    void zeroMakesNoRow();
};

// The upgrade and the writes of counters take a stored "0" of these keys for their default.
void tst_PeriodRows::periodKeysDefaultToZero()
{
    const QJsonArray keys = QJsonDocument::fromJson(PeriodKeysJson().toUtf8()).array();
    QCOMPARE(keys.size(), 2 * (2 * 4 + 2 * 3 + 2));
    for (const QJsonValue &key : keys) {
        const auto found =
            std::find_if(Settings::Keys.begin(), Settings::Keys.end(), [&](const SettingsKey &k) {
                return QString::fromLatin1(k.key).toCaseFolded() == key.toString();
            });
        QVERIFY2(found != Settings::Keys.end(), qPrintable(key.toString()));
        QCOMPARE(QByteArray(found->defaultText), QByteArray("0"));
        QVERIFY(found->kind == SettingsKey::Pair || found->kind == SettingsKey::Isp);
    }
}

// The first schema's roll wrote every key of the periods for every pair: the upgrade drops the
// rows of those keys that hold exactly "0", and nothing else, so every value reads as before.
void tst_PeriodRows::upgradeDropsOnlyDefaultRowsOfThePeriods()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("settings.sqlite"));
    const QString pair = SettingsBase::pairSection(QStringLiteral("Ann"), QStringLiteral("Alpha"));
    const QString isp = SettingsBase::ispSection(QStringLiteral("Alpha"));
    const QList<std::tuple<QString, QString, QString>> kept = {
        {pair, QStringLiteral("LastDayTime"), QStringLiteral("30")},
        {pair, QStringLiteral("DayReceived"), QStringLiteral("5000000123")},
        {pair, QStringLiteral("MaxDayTime"), QStringLiteral("0")},      // a limit of 0, not -1
        {pair, QStringLiteral("LastSessionTime"), QStringLiteral("0")}, // not a period's key
        {pair, QStringLiteral("DaySent"), QStringLiteral("00")},        // not the exact text
        {isp, QStringLiteral("WarnedFlag"), QStringLiteral("0")},       // default 1
        {isp, QStringLiteral("LastTotalDayTime"), QStringLiteral("12")},
        {QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("0")},
        {QStringLiteral("Users\\Ann"), QStringLiteral("Password"), QString()},
        // A period key's name outside the pairs' and ISPs' sections is not the period's.
        {QStringLiteral("Setup"), QStringLiteral("DayTime"), QStringLiteral("0")},
    };
    const QList<std::tuple<QString, QString, QString>> dropped = {
        {pair, QStringLiteral("DayTime"), QStringLiteral("0")},
        {pair, QStringLiteral("ELAPSEDDAYTIME"), QStringLiteral("0")},
        {pair, QStringLiteral("LastBillingPeriodSent"), QStringLiteral("0")},
        {pair, QStringLiteral("ElapsedBillingPeriodVolume"), QStringLiteral("0")},
        {isp, QStringLiteral("TotalDayTime"), QStringLiteral("0")},
        {isp, QStringLiteral("LastTotalBillingPeriodReceived"), QStringLiteral("0")},
    };
    QVERIFY(writeFirstSchema(file, kept + dropped));
    {
        // Enough rows of defaults to fill pages of their own.
        QList<std::tuple<QString, QString, QString>> many;
        for (int n = 0; n < 2000; ++n)
            many << std::tuple(
                SettingsBase::pairSection(QStringLiteral("User%1").arg(n), QStringLiteral("Alpha")),
                QStringLiteral("DayTime"), QStringLiteral("0"));
        QVERIFY(writeFirstSchema(file, many));
    }
    const qint64 pagesBefore = queryInteger(file, "PRAGMA page_count");
    {
        SettingsStore store;
        QCOMPARE(store.open(file), SettingsStore::OpenResult::Opened);
        for (const auto &[section, key, value] : kept)
            QCOMPARE(store.GetValue(section, key, Absent).value_or(QString()), value);
        for (const auto &[section, key, value] : dropped)
            QCOMPARE(store.GetValue(section, key, Absent).value_or(QString()), Absent);
        const Settings settings(store);
        QCOMPARE(settings.GetDayTime(QStringLiteral("Ann"), QStringLiteral("Alpha")), 0);
        QCOMPARE(settings.GetLastDayTime(QStringLiteral("Ann"), QStringLiteral("Alpha")), 30);
        QCOMPARE(settings.GetTotalDayTime(QStringLiteral("Alpha")), 0);
        QCOMPARE(settings.GetWarnedFlag(QStringLiteral("Alpha")), 0);
        // The table is the store's own again: writes and case folding work on it.
        QVERIFY(store.PutValue(pair, QStringLiteral("daytime"), QStringLiteral("5")));
        QCOMPARE(settings.GetDayTime(QStringLiteral("ann"), QStringLiteral("Alpha")), 5);
    }
    // And the next open takes it as it is.
    SettingsStore store;
    QCOMPARE(store.open(file), SettingsStore::OpenResult::Opened);
    QCOMPARE(rowCount(file), kept.size() + 1);
    // The pages the dropped rows held are given back, not left free in the file.
    QCOMPARE(queryInteger(file, "PRAGMA freelist_count"), 0);
    QVERIFY2(queryInteger(file, "PRAGMA page_count") < pagesBefore,
             qPrintable(QString::number(pagesBefore)));
}

void tst_PeriodRows::storeOfDefaultsRollsAsTheSparseOne_data()
{
    QTest::addColumn<bool>("upgraded");
    // The first schema's store, upgraded when opened; and one of the current schema that holds
    // every key at its default all the same (written by a program between the two), which the
    // roll must take as it is.
    QTest::newRow("upgraded from the first schema") << true;
    QTest::newRow("current schema, defaults present") << false;
}

// A store holding every key of the periods at its default, with a day of use's values over
// them, reads and rolls (day, then billing period) to the same values as the store that holds
// only the day of use's values.
void tst_PeriodRows::storeOfDefaultsRollsAsTheSparseOne()
{
    QFETCH(bool, upgraded);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sparseFile = dir.filePath(QStringLiteral("sparse.sqlite"));
    const QString fullFile = dir.filePath(QStringLiteral("full.sqlite"));
    QVERIFY(writeFirstSchema(sparseFile, dayOfUse()));
    SettingsStore sparse;
    QCOMPARE(sparse.open(sparseFile), SettingsStore::OpenResult::Opened);
    const qint64 sparseRows = rowCount(sparseFile);

    SettingsStore full;
    if (upgraded) {
        QVERIFY(writeFirstSchema(fullFile, everyPeriodKey(QStringLiteral("0")) + dayOfUse()));
        QCOMPARE(full.open(fullFile), SettingsStore::OpenResult::Opened);
        // Nothing is left of the defaults: a roll has only the day of use's rows to move.
        QCOMPARE(rowCount(fullFile), sparseRows);
    } else {
        QCOMPARE(full.open(fullFile), SettingsStore::OpenResult::Created);
        SettingsStore::Transaction transaction(full);
        for (const auto &[section, key, value] : everyPeriodKey(QStringLiteral("0")) + dayOfUse())
            QVERIFY(full.PutValue(section, key, value));
        QVERIFY(transaction.commit());
        QVERIFY(rowCount(fullFile) > sparseRows);
    }
    QCOMPARE(asRead(everyValue(full)), asRead(everyValue(sparse)));

    QStringList tokens;
    for (const QString &isp : Isps)
        tokens << IspToken(isp);
    for (CountedPeriod period : {CountedPeriod::Day, CountedPeriod::BillingPeriod}) {
        for (SettingsStore *store : {&sparse, &full}) {
            SettingsStore::Transaction transaction(*store);
            QVERIFY(RollPeriod(*store, PeriodOf(period), Users, tokens));
            QVERIFY(transaction.commit());
        }
        QCOMPARE(asRead(everyValue(full)), asRead(everyValue(sparse)));
        // The rolled values themselves, not only their agreement.
        const Settings values(sparse);
        if (period == CountedPeriod::Day) {
            QCOMPARE(values.GetLastDayTime(QStringLiteral("Ann"), QStringLiteral("Alpha")), 600);
            QCOMPARE(values.GetLastDayReceived(QStringLiteral("Ann"), QStringLiteral("Alpha")),
                     Q_INT64_C(5000000123));
            QCOMPARE(
                values.GetLastDaySent(QStringLiteral("Supervisor"), QStringLiteral("Beta NET")), 0);
            QCOMPARE(values.GetElapsedDayTime(QStringLiteral("Ann"), QStringLiteral("Alpha")), 0);
            QCOMPARE(values.GetLastTotalDayTime(QStringLiteral("Alpha")), 5000);
        } else {
            QCOMPARE(
                values.GetLastBillingPeriodTime(QStringLiteral("Ann"), QStringLiteral("Alpha")),
                6000);
        }
        QCOMPARE(values.GetMaxDayTime(QStringLiteral("Ann"), QStringLiteral("Alpha")), 7200);
    }
}

void tst_PeriodRows::zeroMakesNoRow_data()
{
    QTest::addColumn<QString>("stored"); // Absent: no row
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("counters");
    QTest::addColumn<QString>("after");
    QTest::newRow("0 over absent, counters") << Absent << "0" << true << Absent;
    QTest::newRow("0 over a value, counters") << "500"
                                              << "0" << true << "0";
    QTest::newRow("0 over 0, counters") << "0"
                                        << "0" << true << "0";
    QTest::newRow("a value over absent, counters") << Absent << "7" << true << "7";
    QTest::newRow("0 over absent, any write") << Absent << "0" << false << "0";
}

// A counter's 0 makes no row where the key is absent, and still replaces a stored value; other
// writes are as they were.
void tst_PeriodRows::zeroMakesNoRow()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QFETCH(bool, counters);
    QFETCH(QString, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("settings.sqlite"));
    const QString section =
        SettingsBase::pairSection(QStringLiteral("Ann"), QStringLiteral("Alpha"));
    {
        SettingsStore store;
        QCOMPARE(store.open(file), SettingsStore::OpenResult::Created);
        if (stored != Absent)
            QVERIFY(store.PutValue(section, QStringLiteral("DayReceived"), stored));
        std::optional<SettingsStore::ZeroMakesNoRow> sparse;
        if (counters)
            sparse.emplace(store);
        QVERIFY(store.PutValue(section, QStringLiteral("dayreceived"), written));
    }
    // Read back from the file, through a store opened afresh.
    SettingsStore store;
    QCOMPARE(store.open(file), SettingsStore::OpenResult::Opened);
    QCOMPARE(store.GetValue(section, QStringLiteral("DayReceived"), Absent).value_or(QString()),
             after);
    QCOMPARE(rowCount(file), after == Absent ? 0 : 1);
}

QTEST_GUILESS_MAIN(tst_PeriodRows)
#include "tst_periodrows.moc"
