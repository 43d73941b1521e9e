/*
 * Exercises a SQLite-backed settings store from the outside: a test drives SettingsStore directly
 * or through the typed Settings accessors, and many then check the result through a second raw
 * connection, the file's bytes or its mode bits. The tests run from file creation and addressing
 * through number parsing, section deletion, transactions, damage, schema versions, the live row
 * and links to the roll of a period. Many take their inputs from a data function, whose rows
 * QtTest feeds one at a time to the test it belongs to. Inner scopes matter: they close a store
 * before its file is altered or opened again. A failing QVERIFY or QCOMPARE returns from the
 * function at once, so state of the whole process has to be restored before a check.
 */
#include "RawDb.h"
#include "base/IspName.h"
#include "platform/DataFolder.h"
#include "settings/PeriodKeys.h"
#include "settings/PeriodRoll.h"
#include "settings/Settings.h"
#include "settings/SettingsBase.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <limits>
#include <tuple>

using OpenResult = SettingsStore::OpenResult;
// addColumn and QFETCH carry values by their metatype, so the enum has to be declared as one
// before the first column of that type. The macro specialises a template and therefore stands at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SettingsKey::Kind)

namespace {

// Makes every insert of the key "Refused" fail with RAISE(<raise>), from outside the store.
bool refuseInserting(const QString &fileName, const char *raise)
{
    // A trigger is stored in the database file, so one created through this connection also fires
    // for inserts made by the store's own connection, even when that is already open.
    RawDb other(fileName);
    // The raise text is pasted in as SQL, so the caller passes the whole argument list: "ABORT,
    // 'refused by the test'" becomes RAISE(ABORT, 'refused by the test'). A single quote inside
    // the message would end the literal early. The condition looks at key_fold, the case-folded
    // column, which is why the key "Refused" is matched in lowercase.
    const QByteArray sql = QByteArray("CREATE TRIGGER refuse BEFORE INSERT ON setting "
                                      "WHEN NEW.key_fold = 'refused' "
                                      "BEGIN SELECT RAISE(") +
                           raise + "); END";
    return other.exec(sql.constData());
}

// Gives the permission bits, or 0xFFFF when stat fails. The mask leaves at most 0xFFF, so the
// failure value equals no real mode and a comparison with 0600u fails for a missing file. stat
// follows links: asked about a link, this reports the mode of its target.
unsigned fileMode(const QString &fileName)
{
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return 0xFFFF;
    // The mask cuts off the file type but keeps the set-id and sticky bits beside the nine rwx
    // bits, so equality with 0600u also shows those special bits to be clear.
    return st.st_mode & 07777;
}

// A file that can't be opened gives "<missing>" rather than empty bytes, so a lost file is not
// mistaken for an empty one when two contents are compared.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces whatever the file held. The write is buffered, and the local QFile flushes and closes
// on return, so a caller can open or measure the file straight afterwards.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Gives the section a kind of key is stored under. Setup, Users and ISP are fixed sections and
// ignore both names; User takes only the user, Isp only the ISP, Pair both. Mind the two
// spellings: ISP is the one fixed section, Isp the section of a single provider.
QString sectionOf(SettingsKey::Kind kind, const QString &user, const QString &isp)
{
    switch (kind) {
    case SettingsKey::Setup:
        return QStringLiteral("Setup");
    case SettingsKey::Users:
        return QStringLiteral("Users");
    case SettingsKey::ISP:
        return QStringLiteral("ISP");
    case SettingsKey::User:
        return SettingsBase::userSection(user);
    case SettingsKey::Isp:
        return SettingsBase::ispSection(isp);
    case SettingsKey::Pair:
        return SettingsBase::pairSection(user, isp);
    }
    // Reached only for a value outside the enumerators above. The switch has no default label, so
    // a compiler that warns about unhandled enumerators can point here when a kind is added.
    return QString();
}

} // namespace

// QtTest runs the private slots in the order they are declared, except that a slot ending in _data
// only supplies the rows of the test it is named after. init() and cleanup() surround each run,
// one run per data row, so no test or row can build on files another one left behind.
class tst_SettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newFileIsCreatedPrivate();
    void existingFileIsMadePrivate();
    void reopenKeepsValues();
    void rewriteKeepsOneRowSpelledAsLastWritten();
    void addressing_data();
    void addressing();
    void absentKeyReadsItsDefault_data();
    void absentKeyReadsItsDefault();
    void namedAccessorsOnFreshStore();
    void integerRoundTrip_data();
    void integerRoundTrip();
    void integerGetterOnStoredText_data();
    void integerGetterOnStoredText();
    void int64RoundTrip_data();
    void int64RoundTrip();
    void int64GetterOnStoredText_data();
    void int64GetterOnStoredText();
    void deleteSection_data();
    void deleteSection();
    void deletedUserReadsDefaultsOtherUserKept();
    void deletingAbsentSectionFails();
    void transactionCommitsTogether_data();
    void transactionCommitsTogether();
    void abandonedTransactionRollsBack_data();
    void abandonedTransactionRollsBack();
    void failingWriteInTransaction_data();
    void failingWriteInTransaction();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void secondDamageGetsItsOwnName();
    void newerSchemaIsRefused();
    void firstSchemaIsBroughtUpToDate();
    void liveRowGivesItsCounters_data();
    void liveRowGivesItsCounters();
    void liveRowAfterARolledBackTick();
    void linkInPlaceOfTheStore_data();
    void linkInPlaceOfTheStore();
    void storeInALinkedDataFolder();
    void missingFolderFailsWithoutCreatingAnything();
    void unopenedStoreFails();
    void rollCoversExactlyTheListedPairs_data();
    void rollCoversExactlyTheListedPairs();

private:
    // Only forms the path; the file need not exist yet. Usable between init() and cleanup() alone,
    // since m_dir is null outside them.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("settings.sqlite")); }
    // Owns the folder of the current run. Destroying it removes the folder with all that gathered
    // in it: the database, its -wal and -shm files and any damaged copies.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// If the check fails here, QtTest doesn't run the test function for that row, so the tests can
// take a usable folder for granted.
void tst_SettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after a failed test as well. The stores are locals of the test functions, so they are
// already destroyed when their folder is removed.
void tst_SettingsStore::cleanup()
{
    m_dir.reset();
}

void tst_SettingsStore::newFileIsCreatedPrivate()
{
    // Even a permissive umask must not leave the file readable by others.
    const mode_t oldMask = ::umask(0);
    SettingsStore store;
    // The result is kept in a variable and compared only once the old mask is back. A failing
    // QCOMPARE returns at once and would leave the whole process running with a umask of 0.
    const OpenResult result = store.open(dbPath());
    ::umask(oldMask);
    QCOMPARE(result, OpenResult::Created);
    // With a umask of 0 nothing is taken off the mode from outside, so exactly 0600 can only be
    // the store's own doing.
    QCOMPARE(fileMode(dbPath()), 0600u);

    // A write makes sure that the log and the shared memory file exist. The log holds the written
    // values themselves, so it needs the same privacy as the database; both are checked while the
    // store is still open.
    QVERIFY(store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("1")));
    QVERIFY(QFile::exists(dbPath() + QStringLiteral("-wal")));
    QCOMPARE(fileMode(dbPath() + QStringLiteral("-wal")), 0600u);
    QCOMPARE(fileMode(dbPath() + QStringLiteral("-shm")), 0600u);

    RawDb raw(dbPath());
    // WAL mode is recorded in the database file, so a separate connection reports what the store
    // chose rather than its own default.
    QCOMPARE(raw.rows("PRAGMA journal_mode"), QStringList{QStringLiteral("wal")});
    QCOMPARE(raw.rows("PRAGMA user_version"),
             QStringList{QString::number(SettingsStore::SchemaVersion)});
}

void tst_SettingsStore::existingFileIsMadePrivate()
{
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
    }
    // The first store is closed by now, and the mode is loosened from outside. Opening has to
    // tighten an existing file too, not only set the mode when it creates one.
    QVERIFY(::chmod(QFile::encodeName(dbPath()).constData(), 0644) == 0);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Opened);
    QCOMPARE(fileMode(dbPath()), 0600u);
}

void tst_SettingsStore::reopenKeepsValues()
{
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
        QVERIFY(store.PutValue(QStringLiteral("Users\\Ann\\MyISP"), QStringLiteral("DayTime"),
                               QStringLiteral("3600")));
    }
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Opened);
    // The default passed here, "0", differs from the stored "3600", so a row lost between the two
    // opens can't pass unnoticed.
    QCOMPARE(store.GetValue(QStringLiteral("Users\\Ann\\MyISP"), QStringLiteral("DayTime"),
                            QStringLiteral("0")),
             std::optional<QString>(QStringLiteral("3600")));
    // The name is set when a file had to be put aside; after an ordinary reopen it stays empty.
    QVERIFY(store.damagedCopyName().isEmpty());
}

void tst_SettingsStore::rewriteKeepsOneRowSpelledAsLastWritten()
{
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    QVERIFY(store.PutValue(QStringLiteral("Users\\Ann"), QStringLiteral("Password"),
                           QStringLiteral("one")));
    QVERIFY(store.PutValue(QStringLiteral("USERS\\ANN"), QStringLiteral("password"),
                           QStringLiteral("two")));
    RawDb raw(dbPath());
    // One row, because the primary key is the folded section and key, and both writes fold to
    // users\ann and password. The plain columns take the spelling of the later write along with
    // its value. RawDb joins the columns of a row with a vertical bar.
    QCOMPARE(raw.rows("SELECT section, key, value FROM setting"),
             QStringList{QStringLiteral("USERS\\ANN|password|two")});
}

// Each row holds an address to write, an address to read and whether the two name the same value.
// The last three rows are near misses: they guard against a lookup that matches too much.
void tst_SettingsStore::addressing_data()
{
    QTest::addColumn<QString>("writeSection");
    QTest::addColumn<QString>("writeKey");
    QTest::addColumn<QString>("readSection");
    QTest::addColumn<QString>("readKey");
    QTest::addColumn<bool>("same");

    QTest::newRow("ASCII section and key") << "Setup"
                                           << "XPos"
                                           << "SETUP"
                                           << "xpos" << true;
    QTest::newRow("mixed case path levels") << "Users\\Ann\\MyISP"
                                            << "DayTime"
                                            << "users\\ANN\\myisp"
                                            << "DAYTIME" << true;
    QTest::newRow("accented capitals") << "Users\\ÉCOLE"
                                       << "Password"
                                       << "Users\\école"
                                       << "Password" << true;
    // Capital sigma has two small forms, σ inside a word and ς at its end. Lowercasing could leave
    // the two spellings apart in the last letter; case folding takes both forms to σ, so ΣΊΣΥΦΟΣ
    // and σίσυφος meet.
    QTest::newRow("Greek with final sigma") << "Users\\ΣΊΣΥΦΟΣ"
                                            << "Password"
                                            << "Users\\σίσυφος"
                                            << "Password" << true;
    // U+10400 and U+10428 are the capital and small form of one letter, and each takes two UTF-16
    // units. Folding unit by unit would leave them different; the x and X beside them add an
    // ordinary ASCII pair to the same name.
    QTest::newRow("outside the BMP") << "Users\\\U00010400x"
                                     << "Password"
                                     << "Users\\\U00010428X"
                                     << "Password" << true;
    QTest::newRow("longer name is another user") << "Users\\Ann"
                                                 << "Password"
                                                 << "Users\\Anne"
                                                 << "Password" << false;
    // Folding evens out case and nothing else: é and e remain different letters, hence different
    // users.
    QTest::newRow("accent is not case") << "Users\\école"
                                        << "Password"
                                        << "Users\\ecole"
                                        << "Password" << false;
    QTest::newRow("same key, other section") << "ISP\\Free"
                                             << "ResetDate"
                                             << "ISP\\Free2"
                                             << "ResetDate" << false;
}

void tst_SettingsStore::addressing()
{
    QFETCH(QString, writeSection);
    QFETCH(QString, writeKey);
    QFETCH(QString, readSection);
    QFETCH(QString, readKey);
    QFETCH(bool, same);

    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    QVERIFY(store.PutValue(writeSection, writeKey, QStringLiteral("written")));
    QCOMPARE(store.GetValue(readSection, readKey, QStringLiteral("absent")),
             std::optional<QString>(same ? QStringLiteral("written") : QStringLiteral("absent")));
    // And the other way round: a write through the second spelling lands on the same value.
    QVERIFY(store.PutValue(readSection, readKey, QStringLiteral("rewritten")));
    // Where the addresses differ, the second write made a value of its own and the first must
    // still read "written". Where they are the same, "rewritten" has replaced it.
    QCOMPARE(
        store.GetValue(writeSection, writeKey, QStringLiteral("absent")),
        std::optional<QString>(same ? QStringLiteral("rewritten") : QStringLiteral("written")));
}

void tst_SettingsStore::absentKeyReadsItsDefault_data()
{
    QTest::addColumn<SettingsKey::Kind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("defaultText");
    // One row per entry of the key table, so a key added there is tested without a change here.
    // The names in braces only make the row's label readable; the test itself uses a real user and
    // ISP.
    for (const SettingsKey &row : Settings::Keys) {
        const QString key = QString::fromLatin1(row.key);
        const QString name =
            sectionOf(row.kind, QStringLiteral("{user}"), QStringLiteral("{isp}")) +
            QLatin1Char('/') + key;
        QTest::newRow(qPrintable(name)) << row.kind << key << QString::fromLatin1(row.form)
                                        << QString::fromLatin1(row.defaultText);
    }
}

// Every other key of the table, and this key for other users and ISPs, hold values; this one
// must still read its default, take a value of its own, and read the default again once its
// section is gone.
void tst_SettingsStore::absentKeyReadsItsDefault()
{
    QFETCH(SettingsKey::Kind, kind);
    QFETCH(QString, key);
    QFETCH(QString, form);
    QFETCH(QString, defaultText);

    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    const QString user = QStringLiteral("Ann");
    const QString isp = QStringLiteral("MyISP");
    const QString section = sectionOf(kind, user, isp);

    // The pair under test, then the same ISP with another user, then the same user with another
    // ISP. The other names are the tested ones with a 2 appended, so a lookup by prefix would pick
    // up their values. For kinds whose section ignores a name, some of the three passes write the
    // same value again.
    const std::pair<QString, QString> owners[] = {
        {user, isp}, {QStringLiteral("Ann2"), isp}, {user, QStringLiteral("MyISP2")}};
    for (const SettingsKey &other : Settings::Keys) {
        const QString otherKey = QString::fromLatin1(other.key);
        for (const auto &[u, i] : owners) {
            const QString otherSection = sectionOf(other.kind, u, i);
            // Leaves out only the key under test in the tested section. The same key in the
            // sections of Ann2 or MyISP2 is still written, so a value leaking over from there
            // would show up as 424242.
            if (otherSection == section && otherKey == key)
                continue;
            QVERIFY(store.PutValue(otherSection, otherKey, QStringLiteral("424242")));
        }
    }

    QCOMPARE(store.GetValue(section, key, defaultText), std::optional<QString>(defaultText));
    // The stored default is text, and the typed getters parse it like a stored value. A default
    // that doesn't parse would make an absent key read as a failure instead of its default.
    if (form == QLatin1String("int"))
        QVERIFY2(SettingsBase::parseInt(defaultText).has_value(),
                 "an integer key's default must read back as an integer");
    if (form == QLatin1String("int64"))
        QVERIFY2(SettingsBase::parseInt64(defaultText).has_value(),
                 "a 64-bit key's default must read back as an integer");

    QVERIFY(store.PutValue(section, key, QStringLiteral("7")));
    QCOMPARE(store.GetValue(section, key, defaultText),
             std::optional<QString>(QStringLiteral("7")));

    // The sections of pairs lie below their user's section, as in Users\Ann\..., so deleting the
    // user covers both kinds. Keys in the three fixed sections have no owner to delete and end
    // with the write above.
    if (kind == SettingsKey::User || kind == SettingsKey::Pair) {
        QVERIFY(store.DeleteSection(SettingsBase::userSection(user)));
        QCOMPARE(store.GetValue(section, key, defaultText), std::optional<QString>(defaultText));
    } else if (kind == SettingsKey::Isp) {
        QVERIFY(store.DeleteSection(SettingsBase::ispSection(isp)));
        QCOMPARE(store.GetValue(section, key, defaultText), std::optional<QString>(defaultText));
    }
}

void tst_SettingsStore::namedAccessorsOnFreshStore()
{
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    Settings settings(store);
    const QString user = QStringLiteral("Ann");
    const QString isp = QStringLiteral("MyISP");

    // A pair never timed: nothing counted, no limits, no warning shown.
    QCOMPARE(settings.GetDayTime(user, isp), std::optional<qint32>(0));
    // -1 stands for no limit. It has to differ from 0, which is a limit in its own right: no time
    // allowed at all.
    QCOMPARE(settings.GetMaxDayTime(user, isp), std::optional<qint32>(-1));
    QCOMPARE(settings.GetMaxSessionTime(user, isp), std::optional<qint32>(-1));
    QCOMPARE(settings.GetMaxBillingPeriodTime(user, isp), std::optional<qint32>(-1));
    QCOMPARE(settings.GetElapsedDayTime(user, isp), std::optional<qint32>(0));
    // An ISP never rolled over and never given a billing day.
    QCOMPARE(settings.GetWarnedFlag(isp), std::optional<qint32>(1));
    // The day of the month on which a billing period starts defaults to 1, and the flags below
    // have their own defaults: Blackbox on, Tooltip off.
    QCOMPARE(settings.GetResetDate(isp), std::optional<qint32>(1));
    QCOMPARE(settings.GetBlackbox(), std::optional<qint32>(1));
    QCOMPARE(settings.GetTooltip(), std::optional<qint32>(0));
    QCOMPARE(settings.GetLastExecDate(), std::optional<QString>(QString()));
    QCOMPARE(settings.GetUserList(), std::optional<QString>(QString()));

    // An absent and a stored empty password read alike.
    QCOMPARE(settings.GetPassword(user), std::optional<QString>(QString()));
    QVERIFY(settings.SetPassword(user, QString()));
    QCOMPARE(settings.GetPassword(user), std::optional<QString>(QString()));

    // The accessor's section is the one the table names.
    QVERIFY(settings.SetTotalDayTime(isp, 90));
    // ISP names go into the path as tokens, so the plain lowercase spelling is another ISP.
    QCOMPARE(store.GetValue(QStringLiteral("isp\\myisp"), QStringLiteral("totaldaytime"),
                            QStringLiteral("absent")),
             std::optional<QString>(QStringLiteral("absent")));
    QCOMPARE(store.GetValue(QStringLiteral("ISP\\%4Dy%49%53%50"), QStringLiteral("TotalDayTime"),
                            QString()),
             std::optional<QString>(QStringLiteral("90")));
}

// The values at both ends of the 32-bit range and the special -1, each with the exact decimal text
// expected in the store.
void tst_SettingsStore::integerRoundTrip_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no limit") << -1 << "-1";
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("an hour") << 3600 << "3600";
    QTest::newRow("largest") << std::numeric_limits<qint32>::max() << "2147483647";
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "-2147483648";
}

void tst_SettingsStore::integerRoundTrip()
{
    QFETCH(qint32, value);
    QFETCH(QString, stored);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    Settings settings(store);
    QVERIFY(settings.SetMaxDayTime(QStringLiteral("Ann"), QStringLiteral("MyISP"), value));
    // Reads the text itself before asking the getter. A setter and getter that shared the same
    // mistake would agree with each other, but not with this literal.
    QCOMPARE(store.GetValue(QStringLiteral("Users\\Ann\\%4Dy%49%53%50"),
                            QStringLiteral("MaxDayTime"), QString()),
             std::optional<QString>(stored));
    QCOMPARE(settings.GetMaxDayTime(QStringLiteral("Ann"), QStringLiteral("MyISP")),
             std::optional<qint32>(value));
}

// The accepted form is an optional minus followed by ASCII digits, with a value inside the 32-bit
// range; leading zeros are allowed. Anything else is a failed read rather than 0. In rows that are
// not readable the value column is only a filler and isn't compared.
void tst_SettingsStore::integerGetterOnStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint32>("value");
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("one past the largest") << "2147483648" << false << 0;
    QTest::newRow("one below the smallest") << "-2147483649" << false << 0;
    QTest::newRow("far too large") << "99999999999999999999" << false << 0;
    QTest::newRow("leading blank") << " 1" << false << 0;
    QTest::newRow("trailing blank") << "1 " << false << 0;
    QTest::newRow("plus sign") << "+1" << false << 0;
    QTest::newRow("fraction") << "1.0" << false << 0;
    QTest::newRow("empty text") << "" << false << 0;
    QTest::newRow("minus alone") << "-" << false << 0;
    // U+0661 is the Arabic-Indic digit one. Unicode counts it as a digit, so a parser that asked
    // for digits in general would take it; only 0 to 9 may pass.
    QTest::newRow("non-ASCII digit") << "\u0661" << false << 0;
    QTest::newRow("digits then letter") << "12a" << false << 0;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("minus one") << "-1" << true << -1;
    QTest::newRow("an hour") << "3600" << true << 3600;
    QTest::newRow("smallest") << "-2147483648" << true << std::numeric_limits<qint32>::min();
    QTest::newRow("leading zeros") << "007" << true << 7;
    // Sixteen characters, yet the value is 2147483647 and still fits. Overflow has to be judged by
    // the value, not by the length of the text.
    QTest::newRow("many leading zeros at the largest")
        << "0000002147483647" << true << std::numeric_limits<qint32>::max();
    QTest::newRow("minus zero") << "-0" << true << 0;
}

void tst_SettingsStore::integerGetterOnStoredText()
{
    QFETCH(QString, stored);
    QFETCH(bool, readable);
    QFETCH(qint32, value);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    Settings settings(store);
    // Writes the text past the typed setter, which takes a number and so couldn't store most of
    // these. The name free is all lowercase and is its own token, so the plain path ISP\free is
    // where the getter looks.
    QVERIFY(store.PutValue(QStringLiteral("ISP\\free"), QStringLiteral("TotalDayTime"), stored));
    const std::optional<qint32> read = settings.GetTotalDayTime(QStringLiteral("free"));
    // A key that is present but unreadable gives no value at all. Falling back to the default
    // would hide the damage behind a plausible 0.
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, value);
}

void tst_SettingsStore::int64RoundTrip_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no limit") << qint64(-1) << "-1";
    QTest::newRow("zero") << qint64(0) << "0";
    // Cut down to 32 bits, 5000000000 would become 705032704, so a narrow step anywhere on the way
    // in or out changes the result.
    QTest::newRow("past 32 bits") << qint64(5000000000) << "5000000000";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775807";
    // Taken from numeric_limits because the number can't be written directly: 9223372036854775808
    // is too large for a qint64 before the minus is applied.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
}

void tst_SettingsStore::int64RoundTrip()
{
    QFETCH(qint64, value);
    QFETCH(QString, stored);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    Settings settings(store);
    QVERIFY(
        settings.SetMaxBillingPeriodVolume(QStringLiteral("Ann"), QStringLiteral("MyISP"), value));
    // As with the 32-bit keys, the stored text is checked apart from the getter. The user goes
    // into the path as it is, the ISP as its token.
    QCOMPARE(store.GetValue(QStringLiteral("Users\\Ann\\%4Dy%49%53%50"),
                            QStringLiteral("MaxBillingPeriodVolume"), QString()),
             std::optional<QString>(stored));
    QCOMPARE(settings.GetMaxBillingPeriodVolume(QStringLiteral("Ann"), QStringLiteral("MyISP")),
             std::optional<qint64>(value));
    // An ISP's 64-bit total goes through the same form.
    QVERIFY(settings.SetTotalDayReceived(QStringLiteral("MyISP"), value));
    QCOMPARE(settings.GetTotalDayReceived(QStringLiteral("MyISP")), std::optional<qint64>(value));
}

// The same form as for 32-bit keys, with the limits moved to 64 bits. Around those limits a parser
// can't lean on a wider integer type, so the rows aim at the points where adding up digits would
// overflow.
void tst_SettingsStore::int64GetterOnStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("value");
    QTest::newRow("letters") << "abc" << false << qint64(0);
    // The digits before the last give 922337203685477580, and ten times that plus 8 is one more
    // than the largest value. Here it is the last digit alone that breaks the limit.
    QTest::newRow("one past the largest") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("one below the smallest") << "-9223372036854775809" << false << qint64(0);
    // Exactly ten times the largest value: all digits but the last form a number that fits, and
    // the multiplication by ten is what overflows.
    QTest::newRow("ten times the largest") << "92233720368547758070" << false << qint64(0);
    QTest::newRow("far too large") << "99999999999999999999999" << false << qint64(0);
    QTest::newRow("leading blank") << " 1" << false << qint64(0);
    QTest::newRow("plus sign") << "+1" << false << qint64(0);
    QTest::newRow("fraction") << "1.5" << false << qint64(0);
    QTest::newRow("exponent") << "1e9" << false << qint64(0);
    QTest::newRow("empty text") << "" << false << qint64(0);
    QTest::newRow("minus alone") << "-" << false << qint64(0);
    QTest::newRow("digits then letter") << "12a" << false << qint64(0);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("minus one") << "-1" << true << qint64(-1);
    // This is 2 to the power of 32; its low 32 bits are all zero, so a narrowed read would give 0.
    QTest::newRow("past 32 bits") << "4294967296" << true << qint64(4294967296);
    QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    // Its magnitude is one more than the largest positive value. Reading the digits as a positive
    // qint64 and negating afterwards would overflow, although the number itself is valid.
    QTest::newRow("smallest") << "-9223372036854775808" << true
                              << std::numeric_limits<qint64>::min();
    QTest::newRow("leading zeros at the largest")
        << "009223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("minus zero") << "-0" << true << qint64(0);
}

// A 64-bit key that holds what is not a 64-bit number reads as a failed read, as a 32-bit one
// does.
void tst_SettingsStore::int64GetterOnStoredText()
{
    QFETCH(QString, stored);
    QFETCH(bool, readable);
    QFETCH(qint64, value);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    Settings settings(store);
    QVERIFY(
        store.PutValue(QStringLiteral("ISP\\free"), QStringLiteral("TotalDayReceived"), stored));
    const std::optional<qint64> read = settings.GetTotalDayReceived(QStringLiteral("free"));
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, value);
}

// The removed column lists which sections of the test's own list must vanish: the named section
// and whatever lies below it after a backslash. All the others in that list must keep their
// values, so each row checks both sides.
void tst_SettingsStore::deleteSection_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("removed");

    QTest::newRow("user with insides, not its siblings")
        << "Users\\Ann"
        << QStringList{"Users\\Ann", "Users\\Ann\\Free", "Users\\Ann\\Free\\Deeper"};
    QTest::newRow("letter case does not matter")
        << "USERS\\ann"
        << QStringList{"Users\\Ann", "Users\\Ann\\Free", "Users\\Ann\\Free\\Deeper"};
    // Percent and underscore are wildcards of LIKE, and the star is one of GLOB. Used as a
    // pattern, Users\A% would also match Users\Ann and Users\A_; here it must mean that one name
    // and its inside.
    QTest::newRow("percent is no wildcard")
        << "Users\\A%" << QStringList{"Users\\A%", "Users\\A%\\x"};
    QTest::newRow("underscore is no wildcard") << "Users\\A_" << QStringList{"Users\\A_"};
    QTest::newRow("star is no wildcard") << "Users\\A*" << QStringList{"Users\\A*"};
    // In byte order [ is 0x5B, the backslash 0x5C and ] 0x5D, so Users\A[ and Users\A] lie right
    // at the two edges of the range that holds the inside of Users\A. Both must stay, while
    // Users\A\] is inside and goes.
    QTest::newRow("neighbours of the backslash in byte order")
        << "Users\\A" << QStringList{"Users\\A", "Users\\A\\]"};
    // No key is stored in Users\Bob itself. The deletion still counts as successful, because a
    // section below it had rows to remove.
    QTest::newRow("only an inside section exists")
        << "Users\\Bob" << QStringList{"Users\\Bob\\Free"};
    QTest::newRow("non-ASCII case") << "users\\école" << QStringList{"Users\\ÉCOLE\\Free"};
    // Even the deletion of the whole top section must spare UsersX, which merely begins with the
    // same letters, and ISP\Ann, which only shares a user's name further along its path.
    QTest::newRow("whole top section")
        << "Users"
        << QStringList{
               "Users",       "Users\\Ann",        "Users\\Ann\\Free", "Users\\Ann\\Free\\Deeper",
               "Users\\Ann2", "Users\\Anna\\Free", "Users\\A%",        "Users\\A%\\x",
               "Users\\A_",   "Users\\A*",         "Users\\A",         "Users\\A]",
               "Users\\A[",   "Users\\A\\]",       "Users\\Bob\\Free", "Users\\ÉCOLE\\Free"};
}

void tst_SettingsStore::deleteSection()
{
    QFETCH(QString, section);
    QFETCH(QStringList, removed);

    const QStringList all{"Setup",
                          "Users",
                          "Users\\Ann",
                          "Users\\Ann\\Free",
                          "Users\\Ann\\Free\\Deeper",
                          "Users\\Ann2",
                          "Users\\Anna\\Free",
                          "Users\\A%",
                          "Users\\A%\\x",
                          "Users\\A_",
                          "Users\\A*",
                          "Users\\A",
                          "Users\\A]",
                          "Users\\A[",
                          "Users\\A\\]",
                          "Users\\Bob\\Free",
                          "Users\\ÉCOLE\\Free",
                          "UsersX",
                          "ISP\\Ann"};
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    // Two keys in each section, so that removing a single row, or the rows of a single key, is not
    // enough to pass.
    for (const QString &s : all) {
        QVERIFY(store.PutValue(s, QStringLiteral("KeyOne"), QStringLiteral("1")));
        QVERIFY(store.PutValue(s, QStringLiteral("KeyTwo"), QStringLiteral("2")));
    }
    QVERIFY2(store.DeleteSection(section), qPrintable(store.lastError()));
    for (const QString &s : all) {
        // This comparison is case sensitive, so the removed lists must use the spelling of the
        // list above even where the deletion is asked for in another case, as with USERS\ann.
        const bool gone = removed.contains(s);
        QCOMPARE(store.GetValue(s, QStringLiteral("KeyOne"), QStringLiteral("gone")),
                 std::optional<QString>(gone ? QStringLiteral("gone") : QStringLiteral("1")));
        QCOMPARE(store.GetValue(s, QStringLiteral("KeyTwo"), QStringLiteral("gone")),
                 std::optional<QString>(gone ? QStringLiteral("gone") : QStringLiteral("2")));
    }
    // Gone means gone: the same deletion again finds nothing.
    QVERIFY(!store.DeleteSection(section));
}

void tst_SettingsStore::deletedUserReadsDefaultsOtherUserKept()
{
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    Settings settings(store);
    for (const QString &user : {QStringLiteral("Ann"), QStringLiteral("Bob")}) {
        QVERIFY(settings.SetPassword(user, QStringLiteral("secret")));
        for (const QString &isp : {QStringLiteral("Free"), QStringLiteral("Orange")}) {
            QVERIFY(settings.SetDayTime(user, isp, 50));
            QVERIFY(settings.SetMaxDayTime(user, isp, 100));
        }
    }
    // An ISP's total belongs to no user. It must outlive the deletion of a user who was counted on
    // that ISP.
    QVERIFY(settings.SetTotalDayTime(QStringLiteral("Free"), 100));

    QVERIFY(store.DeleteSection(SettingsBase::userSection(QStringLiteral("Ann"))));
    for (const QString &isp : {QStringLiteral("Free"), QStringLiteral("Orange")}) {
        // The values written before, 50 and 100, differ from the defaults 0 and -1, so these reads
        // can only match once the rows are really gone.
        QCOMPARE(settings.GetDayTime(QStringLiteral("Ann"), isp), std::optional<qint32>(0));
        QCOMPARE(settings.GetMaxDayTime(QStringLiteral("Ann"), isp), std::optional<qint32>(-1));
        QCOMPARE(settings.GetDayTime(QStringLiteral("Bob"), isp), std::optional<qint32>(50));
    }
    QCOMPARE(settings.GetPassword(QStringLiteral("Ann")), std::optional<QString>(QString()));
    QCOMPARE(settings.GetPassword(QStringLiteral("Bob")),
             std::optional<QString>(QStringLiteral("secret")));
    QCOMPARE(settings.GetTotalDayTime(QStringLiteral("Free")), std::optional<qint32>(100));
}

void tst_SettingsStore::deletingAbsentSectionFails()
{
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    // An empty password still makes a row. That lets the last check below tell a stored empty text
    // from an absent key, which would read as "gone".
    QVERIFY(store.PutValue(QStringLiteral("Users\\Ann"), QStringLiteral("Password"), QString()));
    QVERIFY(!store.DeleteSection(QStringLiteral("Users\\Nobody")));
    // The message names the section asked for, so a caller can report which deletion found
    // nothing.
    QVERIFY(store.lastError().contains(QStringLiteral("Users\\Nobody")));
    // A prefix of an existing name is not that section.
    QVERIFY(!store.DeleteSection(QStringLiteral("Users\\An")));
    QVERIFY(!store.DeleteSection(QString()));
    QCOMPARE(store.GetValue(QStringLiteral("Users\\Ann"), QStringLiteral("Password"),
                            QStringLiteral("gone")),
             std::optional<QString>(QString()));
}

void tst_SettingsStore::transactionCommitsTogether_data()
{
    QTest::addColumn<bool>("nested");
    QTest::newRow("one transaction") << false;
    QTest::newRow("an inner one joins the outer") << true;
}

// The group reaches the file in one commit, the outermost one, and only once.
void tst_SettingsStore::transactionCommitsTogether()
{
    QFETCH(bool, nested);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    // A second connection sees only what has been committed. In WAL mode it can go on reading
    // while the store holds its write transaction open, which makes it a fair witness for the
    // counts below.
    RawDb other(dbPath());
    {
        SettingsStore::Transaction outer(store);
        QVERIFY(store.PutValue(QStringLiteral("ISP\\free"), QStringLiteral("TotalDayTime"),
                               QStringLiteral("10")));
        if (nested) {
            SettingsStore::Transaction inner(store);
            QVERIFY(store.PutValue(QStringLiteral("Users\\Ann\\free"), QStringLiteral("DayTime"),
                                   QStringLiteral("10")));
            // The inner commit succeeds without reaching the file: the other connection still
            // counts 0 rows afterwards. Only the outermost commit writes the group.
            QVERIFY(inner.commit());
        } else {
            QVERIFY(store.PutValue(QStringLiteral("Users\\Ann\\free"), QStringLiteral("DayTime"),
                                   QStringLiteral("10")));
        }
        // Reads inside the transaction see its own writes; other connections see none yet.
        QCOMPARE(store.GetValue(QStringLiteral("Users\\Ann\\free"), QStringLiteral("DayTime"),
                                QString()),
                 std::optional<QString>(QStringLiteral("10")));
        QCOMPARE(other.rows("SELECT count(*) FROM setting"), QStringList{QStringLiteral("0")});
        QVERIFY2(outer.commit(), qPrintable(store.lastError()));
        QCOMPARE(other.rows("SELECT count(*) FROM setting"), QStringList{QStringLiteral("2")});
        // The transaction ended with the first commit, so a second one has nothing to commit and
        // reports failure.
        QVERIFY(!outer.commit());
    }
    // The store is back to one commit per write.
    QVERIFY(store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("5")));
    // The two rows of the group and this one, visible at once although no transaction object is in
    // use any more.
    QCOMPARE(other.rows("SELECT count(*) FROM setting"), QStringList{QStringLiteral("3")});
}

void tst_SettingsStore::abandonedTransactionRollsBack_data()
{
    QTest::addColumn<bool>("innerAbandoned");
    QTest::newRow("outer never committed") << false;
    QTest::newRow("inner abandoned, outer committed") << true;
}

// Either way nothing of the group reaches the file, and the store goes on as before.
void tst_SettingsStore::abandonedTransactionRollsBack()
{
    QFETCH(bool, innerAbandoned);
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
        QVERIFY(
            store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("1")));
        {
            SettingsStore::Transaction outer(store);
            QVERIFY(store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"),
                                   QStringLiteral("2")));
            QVERIFY(store.PutValue(QStringLiteral("Setup"), QStringLiteral("YPos"),
                                   QStringLiteral("2")));
            // In the first case the outer transaction simply goes out of scope without a commit,
            // and its destructor undoes the writes.
            if (innerAbandoned) {
                {
                    SettingsStore::Transaction inner(store);
                    QVERIFY(store.PutValue(QStringLiteral("Setup"), QStringLiteral("Tooltip"),
                                           QStringLiteral("2")));
                }
                // An inner transaction is not a savepoint of its own. Abandoning it condemns the
                // whole group, so the outer commit must fail and the writes made before the inner
                // one began are lost as well.
                QVERIFY(!outer.commit());
                QVERIFY2(store.lastError().contains(QStringLiteral("rolled back")),
                         qPrintable(store.lastError()));
            }
        }
        QCOMPARE(store.GetValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QString()),
                 std::optional<QString>(QStringLiteral("1")));
        RawDb other(dbPath());
        // Only the row committed before the group remains, with its old value; YPos from the outer
        // transaction and Tooltip from the inner one have left no trace.
        QCOMPARE(other.rows("SELECT key, value FROM setting"),
                 QStringList{QStringLiteral("XPos|1")});
        // A later transaction is not affected by the abandoned one.
        SettingsStore::Transaction transaction(store);
        QVERIFY(
            store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("3")));
        QVERIFY2(transaction.commit(), qPrintable(store.lastError()));
    }
    RawDb raw(dbPath());
    QCOMPARE(raw.rows("SELECT key, value FROM setting"), QStringList{QStringLiteral("XPos|3")});
}

void tst_SettingsStore::failingWriteInTransaction_data()
{
    QTest::addColumn<QByteArray>("raise");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("committed");
    // The keys expected in the file in the end, in sorted order, because the test reads them with
    // ORDER BY key.
    QTest::addColumn<QStringList>("stored");
    // ABORT and FAIL undo the failing statement only: the group commits without it.
    QTest::newRow("ABORT undoes the write alone") << QByteArray("ABORT") << "refused by the test"
                                                  << true << QStringList{"Tooltip", "XPos", "YPos"};
    QTest::newRow("FAIL undoes the write alone") << QByteArray("FAIL") << "failed by the test"
                                                 << true << QStringList{"Tooltip", "XPos", "YPos"};
    // ROLLBACK (as a full disk or an I/O error) takes the writes before it along; the later
    // ones still belong together and still reach the file, and the commit says what was lost.
    QTest::newRow("ROLLBACK loses the writes before it")
        << QByteArray("ROLLBACK") << "rolled back by the test" << false
        << QStringList{"Tooltip", "YPos"};
}

// A write that fails inside a transaction is skipped and told; the others are grouped still.
void tst_SettingsStore::failingWriteInTransaction()
{
    QFETCH(QByteArray, raise);
    QFETCH(QString, message);
    QFETCH(bool, committed);
    QFETCH(QStringList, stored);

    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    // Comes after the store has opened, since the trigger needs the table, and before the
    // transaction starts, since SQLite allows one writer at a time and would turn this connection
    // away later.
    QVERIFY(refuseInserting(dbPath(), (raise + ", '" + message.toUtf8() + "'").constData()));
    RawDb other(dbPath());
    {
        SettingsStore::Transaction transaction(store);
        QVERIFY(
            store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("1")));
        QVERIFY(!store.PutValue(QStringLiteral("Setup"), QStringLiteral("Refused"),
                                QStringLiteral("1")));
        // A copy, so that the three checks look at the message of the refused write. It has to
        // carry the reason given by the trigger, the SQL statement and the bound key in quotes.
        const QString error = store.lastError();
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("INSERT INTO setting")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("\"Refused\"")), qPrintable(error));
        QVERIFY(
            store.PutValue(QStringLiteral("Setup"), QStringLiteral("YPos"), QStringLiteral("1")));
        QVERIFY(store.PutValue(QStringLiteral("Setup"), QStringLiteral("Tooltip"),
                               QStringLiteral("1")));
        // Still one group: nothing is visible to another connection before the commit.
        QCOMPARE(other.rows("SELECT count(*) FROM setting"), QStringList{QStringLiteral("0")});
        // With ROLLBACK, SQLite has ended the transaction in the middle of the group. The count of
        // 0 just above shows that YPos and Tooltip were nevertheless held back, so the store had
        // started a new transaction for them. The commit writes those two and still returns false,
        // because XPos is lost.
        QCOMPARE(transaction.commit(), committed);
        if (!committed)
            QVERIFY2(store.lastError().contains(QStringLiteral("lost")),
                     qPrintable(store.lastError()));
    }
    QCOMPARE(other.rows("SELECT key FROM setting ORDER BY key"), stored);
}

void tst_SettingsStore::damagedFileIsKeptAside_data()
{
    // Selects how the file is spoilt: "bytes" writes the damage column as the whole file, "sql"
    // runs it in a new database, and "truncate" cuts a real store in two and ignores that column.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<bool>("withLog");
    QTest::newRow("garbage bytes")
        << "bytes" << QByteArray("not a database at all, just text\n").repeated(200) << false;
    QTest::newRow("garbage with a log beside") << "bytes" << QByteArray(4096, '\x5a') << true;
    // A sound SQLite file, but not a settings store. It must be kept like a broken one rather than
    // filled with settings beside somebody's notes.
    QTest::newRow("another program's database")
        << "sql" << QByteArray("CREATE TABLE notes(id, body);") << false;
    QTest::newRow("our version, wrong table")
        << "sql"
        << QByteArray("CREATE TABLE setting(section, key, value); PRAGMA user_version = 1;")
        << false;
    QTest::newRow("our version, no table")
        << "sql" << QByteArray("PRAGMA user_version = 1;") << false;
    // The number, types and order of the columns match the first schema, and only the two folded
    // columns are named differently. Checking that a table called setting exists, or counting its
    // columns, would let this through.
    QTest::newRow("our version, columns renamed")
        << "sql"
        << QByteArray("CREATE TABLE setting(section TEXT, key TEXT, value TEXT, sfold TEXT, "
                      "kfold TEXT, PRIMARY KEY(sfold, kfold)) WITHOUT ROWID; "
                      "PRAGMA user_version = 1;")
        << false;
    // Neither an older nor a newer schema. It has to be treated as damage, unlike a version above
    // the current one, which makes the open fail and leaves the file in place.
    QTest::newRow("negative version") << "sql" << QByteArray("PRAGMA user_version = -3;") << false;
    QTest::newRow("our database cut in half") << "truncate" << QByteArray() << false;
}

void tst_SettingsStore::damagedFileIsKeptAside()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, damage);
    QFETCH(bool, withLog);

    if (how == QLatin1String("sql")) {
        RawDb raw(dbPath());
        QVERIFY(raw.exec(damage.constData()));
    } else if (how == QLatin1String("truncate")) {
        {
            SettingsStore store;
            QCOMPARE(store.open(dbPath()), OpenResult::Created);
            SettingsStore::Transaction transaction(store);
            // Enough rows to spread over many pages, so that halving the file takes away pages the
            // database still refers to. One transaction spares 2000 separate commits.
            for (int i = 0; i < 2000; ++i)
                QVERIFY(store.PutValue(QStringLiteral("Users\\U%1").arg(i),
                                       QStringLiteral("Password"), QString(40, QLatin1Char('x'))));
            QVERIFY(transaction.commit());
        }
        // The log is kept between runs, emptied: everything is in the file.
        QCOMPARE(QFileInfo(dbPath() + QStringLiteral("-wal")).size(), 0);
        QFile file(dbPath());
        QVERIFY(file.size() > 8192);
        // The store was closed before this, so no connection holds the file while its second half
        // is cut off.
        QVERIFY(file.resize(file.size() / 2));
    } else {
        QVERIFY(writeFile(dbPath(), damage));
    }
    const QByteArray log("an old log that must travel with its database");
    if (withLog)
        QVERIFY(writeFile(dbPath() + QStringLiteral("-wal"), log));
    // Taken before the store opens, because opening moves this file aside and puts a fresh one
    // under its name.
    const QByteArray before = contents(dbPath());

    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::RecoveredFromDamage);
    const QString copy = store.damagedCopyName();
    // The copy is the original path followed by .damaged- and a stamp of eight and six digits. The
    // path is escaped because its dots would otherwise match any character, and the pattern is
    // anchored so that nothing may follow the stamp.
    QVERIFY2(QRegularExpression(
                 QRegularExpression::anchoredPattern(QRegularExpression::escape(dbPath()) +
                                                     QStringLiteral("\\.damaged-\\d{8}-\\d{6}")))
                 .match(copy)
                 .hasMatch(),
             qPrintable(copy));
    QCOMPARE(contents(copy), before);
    QVERIFY2(store.lastError().contains(copy), qPrintable(store.lastError()));
    // SQLite looks for a log under the database's name plus -wal. It therefore has to be renamed
    // with its database, and left under the old name it would lie beside the fresh one, to which
    // it doesn't belong.
    if (withLog)
        QCOMPARE(contents(copy + QStringLiteral("-wal")), log);

    // The fresh store works and is what is on disk now.
    QCOMPARE(store.GetValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("0")),
             std::optional<QString>(QStringLiteral("0")));
    QVERIFY(store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("9")));
    QCOMPARE(fileMode(dbPath()), 0600u);
    RawDb fresh(dbPath());
    // A single row: nothing of the damaged file was carried over into the new store.
    QCOMPARE(fresh.rows("SELECT key, value FROM setting"), QStringList{QStringLiteral("XPos|9")});
}

void tst_SettingsStore::secondDamageGetsItsOwnName()
{
    QString first;
    QVERIFY(writeFile(dbPath(), QByteArray(2048, 'a')));
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::RecoveredFromDamage);
        first = store.damagedCopyName();
    }
    // Within the same second, so the time stamp alone cannot tell the copies apart.
    QVERIFY(writeFile(dbPath(), QByteArray(2048, 'b')));
    // The first store is out of scope, and its fresh database has just been overwritten with other
    // bytes, so this open finds damage for the second time.
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::RecoveredFromDamage);
    const QString second = store.damagedCopyName();

    // Holds as well when the clock moves on between the two opens; the names then differ by their
    // stamps. The two fill bytes show whose content each copy has, so a second copy written over
    // the first would be noticed.
    QVERIFY(first != second);
    QCOMPARE(contents(first), QByteArray(2048, 'a'));
    QCOMPARE(contents(second), QByteArray(2048, 'b'));
}

void tst_SettingsStore::newerSchemaIsRefused()
{
    {
        SettingsStore store;
        QCOMPARE(store.open(dbPath()), OpenResult::Created);
        QVERIFY(
            store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("4")));
    }
    {
        // Raises the version by one through a raw connection, as a later program would leave it.
        // The table and its row are untouched, so the number is the only reason to refuse.
        RawDb raw(dbPath());
        QVERIFY(raw.exec(QByteArray("PRAGMA user_version = " +
                                    QByteArray::number(SettingsStore::SchemaVersion + 1))
                             .constData()));
    }
    SettingsStore store;
    // Failed and not RecoveredFromDamage: the file is sound, just not readable by this version,
    // and putting it aside would take the settings away from the program that can read it.
    QCOMPARE(store.open(dbPath()), OpenResult::Failed);
    QVERIFY(!store.isOpen());
    QVERIFY2(store.lastError().contains(QStringLiteral("newer")), qPrintable(store.lastError()));
    QVERIFY(store.damagedCopyName().isEmpty());
    // Left exactly where it was, for the newer program.
    RawDb raw(dbPath());
    QCOMPARE(raw.rows("PRAGMA user_version"),
             QStringList{QString::number(SettingsStore::SchemaVersion + 1)});
    QCOMPARE(raw.rows("SELECT value FROM setting"), QStringList{QStringLiteral("4")});
    // The folder itself is searched too, in case a copy had been made without being reported
    // through damagedCopyName().
    QCOMPARE(QDir(m_dir->path()).entryList(QStringList{QStringLiteral("*.damaged-*")}),
             QStringList());
}

// A store an earlier version left (schema 1: the one table) opens, gains the live table in one
// step and keeps every value.
void tst_SettingsStore::firstSchemaIsBroughtUpToDate()
{
    {
        RawDb raw(dbPath());
        // Built by hand, because a store creates files of the current schema. The folded columns
        // are filled in by hand as well: they form the primary key by which the store finds a row.
        QVERIFY(raw.exec("CREATE TABLE setting(section TEXT, key TEXT, value TEXT, "
                         "section_fold TEXT, key_fold TEXT, PRIMARY KEY(section_fold, key_fold)) "
                         "WITHOUT ROWID"));
        QVERIFY(raw.exec("INSERT INTO setting VALUES('Users\\Ann\\isp', 'DayTime', '42', "
                         "'users\\ann\\isp', 'daytime'), ('Setup', 'TimedUser', 'Ann', "
                         "'setup', 'timeduser')"));
        QVERIFY(raw.exec("PRAGMA user_version = 1"));
    }
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Opened);
    QCOMPARE(store.GetValue(QStringLiteral("Users\\Ann\\isp"), QStringLiteral("DayTime"), {}),
             QStringLiteral("42"));
    QCOMPARE(store.GetValue(QStringLiteral("Setup"), QStringLiteral("TimedUser"), {}),
             QStringLiteral("Ann"));
    // Writing and reading back a live row shows that the upgrade really made its table, which the
    // version number alone would not prove.
    LiveConnection row;
    row.user = QStringLiteral("Ann");
    row.ispToken = QStringLiteral("isp");
    row.startDate = QStringLiteral("2026-03-10");
    row.startTime = QStringLiteral("09:15:02");
    store.StartLive(row);
    QVERIFY2(store.WriteLive(row.counts), qPrintable(store.lastError()));
    // Makes the store drop its own hold on the row without deleting it: the read that follows
    // still finds it.
    store.ForgetLive();
    const Result<std::optional<LiveConnection>> read = store.ReadLive();
    // Two levels have to be looked at: the result says whether the read worked, and the optional
    // inside it whether there was a row. Only then may the value be used.
    QVERIFY(read && *read);
    QCOMPARE((*read)->startTime, QStringLiteral("09:15:02"));
    RawDb raw(dbPath());
    QCOMPARE(raw.rows("PRAGMA user_version"),
             QStringList{QString::number(SettingsStore::SchemaVersion)});
}

void tst_SettingsStore::liveRowGivesItsCounters_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Base + seconds: 95 + 30, 1000 + 30, 300 + 30, and a counter restarted at 30: -30 + 30.
    QTest::newRow("pair's day time") << "users\\ANN\\ISP"
                                     << "daytime"
                                     << "125";
    QTest::newRow("pair's period time") << "Users\\Ann\\Isp"
                                        << "BillingPeriodTime"
                                        << "1030";
    QTest::newRow("ISP's day total") << "ISP\\Isp"
                                     << "TotalDayTime"
                                     << "330";
    // A counter that restarts during a connection gets the negative of the seconds so far as its
    // base, while the seconds run on. At 30 seconds it reads 0, and at 45 it would read 15.
    QTest::newRow("ISP's period total, restarted") << "ISP\\Isp"
                                                   << "TotalBillingPeriodTime"
                                                   << "0";
    // The live row belongs to Ann on Isp. Bob's 7 on the same ISP, and Ann's connection count of 2
    // in the next row, are ordinary stored values and must come through unchanged.
    QTest::newRow("another pair's day time") << "Users\\Bob\\Isp"
                                             << "DayTime"
                                             << "7";
    QTest::newRow("another key of the pair") << "Users\\Ann\\Isp"
                                             << "DayNbConnect"
                                             << "2";
}

// While the row exists its counters read as the row says, here and in a read-only snapshot of
// another connection; the fold writes exactly those values, and after it the stored texts say
// the same.
void tst_SettingsStore::liveRowGivesItsCounters()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    // Ann's stored day time of 9 is deliberately out of date. While the live row exists the answer
    // must be 95 + 30 = 125, so a read that went to the stored text would be caught.
    for (const auto &[s, k, v] : {std::tuple{"Users\\Ann\\Isp", "DayTime", "9"},
                                  std::tuple{"Users\\Ann\\Isp", "DayNbConnect", "2"},
                                  std::tuple{"Users\\Bob\\Isp", "DayTime", "7"}})
        QVERIFY(store.PutValue(QLatin1String(s), QLatin1String(k), QLatin1String(v)));
    LiveConnection row;
    row.user = QStringLiteral("Ann");
    row.ispToken = QStringLiteral("Isp");
    row.startDate = QStringLiteral("2026-03-10");
    row.startTime = QStringLiteral("09:15:02");
    // The first amount is the seconds. The bases follow in the order of the expected values: the
    // pair's day and billing period, then the ISP's day and billing period totals.
    row.counts.amounts = {30};
    row.counts.bases = {95, 1000, 300, -30};
    store.StartLive(row);
    {
        SettingsStore::Transaction transaction(store);
        QVERIFY(store.WriteLive(row.counts));
        QVERIFY(transaction.commit());
    }
    QCOMPARE(store.GetValue(section, key, QStringLiteral("0")), value);

    // This store was not told of the connection by StartLive, so whatever it adds up must come
    // from the row in the file.
    SettingsStore reader;
    QVERIFY(reader.openReadOnly(dbPath()));
    QVERIFY(reader.HoldSnapshot());
    QCOMPARE(reader.GetValue(section, key, QStringLiteral("0")), value);

    {
        SettingsStore::Transaction transaction(store);
        // The fold and the deletion share one commit. Were they apart, a stop in between could
        // leave the counters written with the row still there, or, in the other order, the row
        // gone and its counts lost.
        QVERIFY(store.FoldLive());
        QVERIFY(store.DeleteLive());
        QVERIFY(transaction.commit());
    }
    // Called once the commit has succeeded. From here on the same reads are answered from the
    // stored texts, and they must give the same values as before.
    store.ForgetLive();
    QCOMPARE(store.GetValue(section, key, QStringLiteral("0")), value);
    const Result<std::optional<LiveConnection>> left = store.ReadLive();
    // The read has to succeed and find nothing; a failed read would not prove that the row is
    // gone.
    QVERIFY(left && !*left);
}

// A tick whose commit is rolled back leaves no row in the file; the next write puts the whole
// row back, texts and all, rather than updating nothing.
void tst_SettingsStore::liveRowAfterARolledBackTick()
{
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), OpenResult::Created);
    LiveConnection row;
    row.user = QStringLiteral("Ann");
    row.ispToken = QStringLiteral("Isp");
    row.startDate = QStringLiteral("2026-03-10");
    row.startTime = QStringLiteral("09:15:02");
    store.StartLive(row);
    {
        // Leaves its scope without a commit, so the row written inside is taken back out of the
        // file while the store still knows the connection from StartLive.
        SettingsStore::Transaction abandoned(store);
        QVERIFY(store.WriteLive(row.counts));
    }
    QVERIFY(*store.ReadLive() == std::nullopt);
    // StartLive is not called again, and WriteLive is given the counts alone. The store must
    // notice that its row went with the rollback and insert it anew with the user, token and start
    // it was told earlier; an update would match no row.
    row.counts.amounts = {2};
    QVERIFY(store.WriteLive(row.counts));
    const Result<std::optional<LiveConnection>> read = store.ReadLive();
    QVERIFY(read && *read);
    QCOMPARE((*read)->user, QStringLiteral("Ann"));
    QCOMPARE((*read)->counts.amounts[0], 2);
}

void tst_SettingsStore::linkInPlaceOfTheStore_data()
{
    // What is appended to the database's name to get the file to replace; empty for the database
    // itself. The folder case is used with the empty suffix only.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("folder");
    QTest::newRow("database a link") << QString() << false;
    QTest::newRow("database a folder") << QString() << true;
    QTest::newRow("write-ahead log a link") << QStringLiteral("-wal") << false;
    QTest::newRow("shared memory a link") << QStringLiteral("-shm") << false;
}

// Nothing outside the data folder changes, and the store refuses to open.
void tst_SettingsStore::linkInPlaceOfTheStore()
{
    QFETCH(QString, suffix);
    QFETCH(bool, folder);
    QTemporaryDir outside;
    const QString target = outside.path() + QStringLiteral("/precious");
    const QString store = dbPath();
    // For the log and the shared memory file a real store is made first, so that the link is the
    // only thing out of place. For the database itself the name must still be free.
    if (!suffix.isEmpty()) {
        SettingsStore created;
        QCOMPARE(created.open(store), OpenResult::Created);
    }
    // The result is not checked, because there may be nothing to remove: with an empty suffix the
    // database was never created.
    QFile::remove(store + suffix);
    if (folder) {
        QVERIFY(QDir().mkdir(store));
        // A mode other than the private one the store sets. If opening changed the permissions
        // before noticing the folder, the check at the end would no longer find 0755.
        QCOMPARE(::chmod(QFile::encodeName(store).constData(), 0755), 0);
    } else {
        QVERIFY(writeFile(target, "someone else's file"));
        // Readable by others on purpose. A chmod that followed the link would turn this into 0600
        // on a file outside the data folder.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0644), 0);
        QVERIFY(QFile::link(target, store + suffix));
    }

    SettingsStore opened;
    QCOMPARE(opened.open(store), OpenResult::Failed);
    QVERIFY2(opened.lastError().contains(QStringLiteral("not a plain file")),
             qPrintable(opened.lastError()));
    if (folder) {
        QCOMPARE(fileMode(store), 0755u);
    } else {
        QCOMPARE(fileMode(target), 0644u);
        QCOMPARE(contents(target), QByteArray("someone else's file"));
        // The link must still be there as well: refusing means neither following it nor replacing
        // it with a file of the store's own.
        QVERIFY(QFileInfo(store + suffix).isSymLink());
    }
}

// The data folder itself may be a link a user made on purpose: the store lives in the folder it
// points to, private, and opens again through the link.
void tst_SettingsStore::storeInALinkedDataFolder()
{
    QTemporaryDir real;
    const QString data = m_dir->filePath(QStringLiteral("quorvel"));
    QVERIFY(QFile::link(real.path(), data));
    QVERIFY(MakePrivateFolder(data));
    // Asks the real folder rather than the link, which shows that the permissions were set on the
    // place where the store will live.
    QCOMPARE(fileMode(real.path()), 0700u);
    {
        SettingsStore store;
        QCOMPARE(store.open(data + QStringLiteral("/settings.sqlite")), OpenResult::Created);
        QVERIFY(
            store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("5")));
    }
    // The path through the real folder, which bypasses the link, so these checks show where the
    // file ended up and that it is a plain file of its own.
    const QString file = real.path() + QStringLiteral("/settings.sqlite");
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(!QFileInfo(file).isSymLink());
    QCOMPARE(fileMode(file), 0600u);
    SettingsStore store;
    QCOMPARE(store.open(data + QStringLiteral("/settings.sqlite")), OpenResult::Opened);
    QCOMPARE(store.GetValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QString()),
             std::optional<QString>(QStringLiteral("5")));
}

void tst_SettingsStore::missingFolderFailsWithoutCreatingAnything()
{
    const QString path = m_dir->filePath(QStringLiteral("missing/settings.sqlite"));
    SettingsStore store;
    QCOMPARE(store.open(path), OpenResult::Failed);
    QVERIFY(!store.isOpen());
    QVERIFY2(store.lastError().contains(path), qPrintable(store.lastError()));
    // Opening may create the database, but not the folder it is to live in. A mistyped path thus
    // fails and leaves nothing behind.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("missing"))));
}

void tst_SettingsStore::unopenedStoreFails()
{
    SettingsStore store;
    // No value at all, although a default was passed. The default answers for an absent key; a
    // read that could not take place has to stay distinguishable from it.
    QCOMPARE(store.GetValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("0")),
             std::optional<QString>());
    QVERIFY(!store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"), QStringLiteral("0")));
    QVERIFY(!store.DeleteSection(QStringLiteral("Setup")));
    QVERIFY(!store.lastError().isEmpty());
    Settings settings(store);
    // The typed accessor passes the failure on: an empty optional, not the 0 of a pair that was
    // never timed.
    QCOMPARE(settings.GetDayTime(QStringLiteral("Ann"), QStringLiteral("Free")),
             std::optional<qint32>());
}

// Generates a main() with a QCoreApplication, so no display is needed. It only needs the class
// declared above; the test defined after it runs too, because the list of slots comes from the
// declaration by way of the moc file included at the end.
QTEST_GUILESS_MAIN(tst_SettingsStore)
void tst_SettingsStore::rollCoversExactlyTheListedPairs_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("isp");
    QTest::newRow("plain") << QStringLiteral("Ann") << QStringLiteral("Alpha");
    // Pasted into a statement, the user's name would close the literal and delete the table's
    // rows, and the ISP's name would turn a condition into one that holds for all rows.
    QTest::newRow("quotes and SQL")
        << QStringLiteral("O'Brien'); DELETE FROM setting; --") << QStringLiteral("a' OR '1'='1");
    // Names made of the wildcards of LIKE and GLOB. Taken as patterns they would also match the
    // longer names the test sets up beside them.
    QTest::newRow("wildcards") << QStringLiteral("%_*?") << QStringLiteral("50% off_*");
    QTest::newRow("case and non-ASCII") << QStringLiteral("ÉLODIE Σ") << QStringLiteral("Ünï ISP");
    QTest::newRow("JSON-like") << QStringLiteral("[\"x\"]") << QStringLiteral("{\"a\": 1}");
}

// The roll takes exactly the listed users on the listed ISPs, whatever their names hold: the
// names are bound, never part of the SQL, and a pair whose user or ISP merely starts like a
// listed one, or an ISP's section, is another section.
void tst_SettingsStore::rollCoversExactlyTheListedPairs()
{
    QFETCH(QString, user);
    QFETCH(QString, isp);
    SettingsStore store;
    QCOMPARE(store.open(dbPath()), SettingsStore::OpenResult::Created);
    Settings settings(store);
    // Each longer name has the listed one as its prefix, so the four pairs below are one that must
    // roll and three that must not.
    const QString longerUser = user + QStringLiteral("2");
    const QString longerIsp = isp + QStringLiteral("2");
    for (const QString &u : {user, longerUser}) {
        for (const QString &i : {isp, longerIsp}) {
            QVERIFY(settings.SetDayTime(u, i, 30));
            // Past the 32-bit range, so the roll has to move the byte counts without narrowing
            // them.
            QVERIFY(settings.SetDayReceived(u, i, 7000000000));
            QVERIFY(settings.SetElapsedDayVolume(u, i, 1));
        }
    }
    QVERIFY(settings.SetTotalDaySent(isp, 8000000000));
    QVERIFY(settings.SetTotalDaySent(longerIsp, 9));

    // Listed as the user list and the ISP list may spell them: another case, the ISP's token.
    QVERIFY(RollPeriod(store, PeriodOf(CountedPeriod::Day), {user.toUpper()}, {IspToken(isp)}));
    // The current value moves to its Last key, the current key reads 0 again and the elapsed flag
    // is cleared. A failed read becomes -1 here, which is none of the expected values, so each 0
    // below is one that was really read.
    QCOMPARE(settings.GetLastDayTime(user, isp).value_or(-1), 30);
    QCOMPARE(settings.GetDayTime(user, isp).value_or(-1), 0);
    QCOMPARE(settings.GetLastDayReceived(user, isp).value_or(-1), 7000000000);
    QCOMPARE(settings.GetDayReceived(user, isp).value_or(-1), 0);
    QCOMPARE(settings.GetElapsedDayVolume(user, isp).value_or(-1), 0);
    QCOMPARE(settings.GetLastTotalDaySent(isp).value_or(-1), 8000000000);
    QCOMPARE(settings.GetTotalDaySent(isp).value_or(-1), 0);
    // The last value keeps the section as it was spelled.
    const QString lastSection = SettingsBase::pairSection(user, isp);
    // Asked for in capitals and with a lowercase key, the rolled value is still found, so the row
    // the roll wrote carries properly folded columns.
    QCOMPARE(store.GetValue(lastSection.toUpper(), QStringLiteral("lastdaytime"), QString()),
             std::optional<QString>(QStringLiteral("30")));
    // Both names have to be listed. A listed user on an unlisted ISP stays as it was, and so does
    // an unlisted user on a listed ISP: 30 still current, nothing in the Last key, the flag still
    // 1.
    for (const auto &[u, i] : {std::pair{user, longerIsp}, std::pair{longerUser, isp},
                               std::pair{longerUser, longerIsp}}) {
        QCOMPARE(settings.GetDayTime(u, i).value_or(-1), 30);
        QCOMPARE(settings.GetLastDayTime(u, i).value_or(-1), 0);
        QCOMPARE(settings.GetElapsedDayVolume(u, i).value_or(-1), 1);
    }
    // The ISPs' own totals follow the ISP list in the same way: the listed one has moved its
    // 8000000000, while the longer name keeps its 9.
    QCOMPARE(settings.GetTotalDaySent(longerIsp).value_or(-1), 9);
}

#include "tst_settingsstore.moc"
