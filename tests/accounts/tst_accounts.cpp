/*
 * Checks password hashing, account creation with its folders, the sorted login list, and what the
 * engine charges and writes when a login is refused. Tests that need a store each build their own
 * CoreFixture, so no stored data passes from one to the next; the hashes made by initTestCase()
 * are the shared state. The refusal tests follow one path: the probe brings the line up, tick()
 * opens the login window, and the whileModal callback refuses the login from inside that tick.
 * Counters, log lines and probe are examined once tick() has returned.
 */
#include "CoreFixture.h"
#include "EngineStateForTests.h"
#include "RawDb.h"
#include "RefusalCounters.h"
#include "accounts/Login.h"
#include "accounts/Passwords.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <sodium.h>

// Passwords, account creation and the refusal of a login at connection, on a real store.
class tst_Accounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase() before the other slots. A slot whose name ends in _data supplies
    // the rows for the slot named before the suffix, which then runs once for each row.
    void initTestCase();
    void verify_data();
    void verify();
    void hashesAreSaltedArgon2id();
    void unreadableStoredValueIsNeverOverwritten();
    void forbiddenCharacters_data();
    void forbiddenCharacters();
    void createUser_data();
    void createUser();
    void createdUserLogsInWithItsPassword();
    void existingFolderIsReused();
    void failureAfterListingTakesTheNameOut_data();
    void failureAfterListingTakesTheNameOut();
    void usersForLoginSorted();
    void refusal_data();
    void refusal();
    void refusalCommitsOnce();
    void refusalWithFailedHangUp();
    void refusalSkipsAnUnreadableCounter();
    void identifiedUserFigures_data();
    void identifiedUserFigures();

private:
    // Hashes of "secret", made once in initTestCase() because each costs noticeable time and
    // memory. The tests only read them.
    QString m_hashOfSecret;
    QString m_higherTimeCost;
    QString m_higherMemoryCost;
    QString m_lowerCost;
};

namespace {
const QString Isp = QStringLiteral("Demo ISP");
// The account to which the refusal tests expect the time and the log line to go.
const QString Sup = SupervisorName;
} // namespace

void tst_Accounts::initTestCase()
{
    const std::optional<QString> hash = HashPassword(QStringLiteral("secret"));
    // A failure here makes Qt Test skip the remaining tests, so they can use the hashes without
    // checking them again.
    QVERIFY(hash);
    m_hashOfSecret = *hash;
    // Hashes of the same password at other costs, as another program could write them.
    const auto hashAt = [](unsigned long long ops, size_t mem) {
        // The size includes the closing NUL, so the buffer can be read as a C string below.
        char out[crypto_pwhash_STRBYTES];
        const QByteArray secret("secret");
        // Fails when, for example, the memory asked for cannot be had. The empty string returned
        // then is caught by the last check of initTestCase().
        if (crypto_pwhash_str_alg(out, secret.constData(), size_t(secret.size()), ops, mem,
                                  crypto_pwhash_ALG_ARGON2ID13) != 0)
            return QString();
        return QString::fromLatin1(out);
    };
    // One step above the interactive time limit with the memory unchanged, so that a refusal can
    // only come from the time cost. The next hash does the reverse and doubles the memory alone.
    m_higherTimeCost =
        hashAt(crypto_pwhash_OPSLIMIT_INTERACTIVE + 1, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    m_higherMemoryCost =
        hashAt(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE * 2);
    // The smallest costs the library accepts, both below the interactive ones.
    m_lowerCost = hashAt(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    QVERIFY(!m_higherTimeCost.isEmpty() && !m_higherMemoryCost.isEmpty() && !m_lowerCost.isEmpty());
}

void tst_Accounts::verify_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    const QString hash = m_hashOfSecret;
    // An empty stored value means that no password is set: it matches an empty entry and nothing
    // else.
    QTest::newRow("no password, empty entry") << ""
                                              << "" << true;
    QTest::newRow("no password, something typed") << ""
                                                  << "secret" << false;
    QTest::newRow("hash, right password") << hash << "secret" << true;
    QTest::newRow("hash, other case") << hash << "Secret" << false;
    // The entry is compared as typed; a trailing blank is not trimmed away.
    QTest::newRow("hash, longer") << hash << "secret " << false;
    QTest::newRow("hash, empty entry") << hash << "" << false;
    // Knowing the stored text must not be enough to log in.
    QTest::newRow("hash as typed text") << hash << hash << false;
    // An older program's scrambled form, or a hand edit: matches nothing, not even itself.
    QTest::newRow("scrambled value, itself typed") << "\x1f\x2e\x3d"
                                                   << "\x1f\x2e\x3d" << false;
    QTest::newRow("clear text stored") << "secret"
                                       << "secret" << false;
    // A C string reader stops at the NUL and would see a valid hash for the right password. The
    // row demands that the whole stored value be looked at.
    QTest::newRow("hash with text after a NUL")
        << hash + QChar(0) + QStringLiteral("x") << "secret" << false;
    QTest::newRow("hash cut short") << hash.left(hash.size() - 4) << "secret" << false;
    // Costs above the ones the program writes are refused without being computed; lower ones
    // are checked.
    QTest::newRow("higher time cost") << m_higherTimeCost << "secret" << false;
    QTest::newRow("higher memory cost") << m_higherMemoryCost << "secret" << false;
    // The replacement works only if the hash contains exactly this text, which is how libsodium
    // writes the interactive limits: 65536 KiB and 2 passes. Otherwise the hash would stay valid,
    // match "secret" and fail the row. 4294967295 is the largest 32-bit value.
    QTest::newRow("huge costs written by hand")
        << QString(hash).replace(QStringLiteral("m=65536,t=2"),
                                 QStringLiteral("m=4294967295,t=4294967295"))
        << "secret" << false;
    // A hash carries its own costs, so one made more cheaply can still be checked with them.
    QTest::newRow("lower cost") << m_lowerCost << "secret" << true;
}

void tst_Accounts::verify()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(VerifyPassword(stored, typed), matches);
}

void tst_Accounts::hashesAreSaltedArgon2id()
{
    // An empty password gives an empty string and not a missing value: no password is a valid
    // result, while a missing value would mean that hashing failed. The "no password" rows of
    // verify() rest on this form.
    QCOMPARE(HashPassword(QString()), std::optional<QString>(QString()));
    const QString again = HashPassword(QStringLiteral("secret")).value();
    // Each hash gets a fresh random salt, so hashing one password twice must give two texts.
    QVERIFY(again != m_hashOfSecret);
    // Both hashes go through the same checks. The last one, crypto_pwhash_str_needs_rehash(),
    // gives 0 only when the costs in the hash equal the limits passed in; it gives 1 for other
    // costs and -1 for a malformed hash.
    for (const QString &hash : {again, m_hashOfSecret}) {
        QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$")), qPrintable(hash));
        QVERIFY(!hash.contains(QStringLiteral("secret")));
        QVERIFY(IsPasswordHash(hash));
        // Made with the interactive limits.
        QCOMPARE(crypto_pwhash_str_needs_rehash(hash.toLatin1().constData(),
                                                crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
                 0);
    }
    QVERIFY(!IsPasswordHash(QString()));
    QVERIFY(!IsPasswordHash(QStringLiteral("secret")));
    // Any character can be part of a password, NUL included; each counts.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString hashWithNul = HashPassword(withNul).value();
    QVERIFY(VerifyPassword(hashWithNul, withNul));
    // Two ways of losing the NUL are told apart: a password cut at the NUL would match "a", and
    // one with the NUL dropped would match "ab".
    QVERIFY(!VerifyPassword(hashWithNul, QStringLiteral("a")));
    QVERIFY(!VerifyPassword(hashWithNul, QStringLiteral("ab")));
}

void tst_Accounts::unreadableStoredValueIsNeverOverwritten()
{
    CoreFixture f;
    f.addUser(QStringLiteral("ann"));
    const QString odd = QStringLiteral("\x13\x22old");
    // SetPassword() stores the text as given, without hashing it, which is how a value that is no
    // hash gets into the store.
    f.settings.SetPassword(QStringLiteral("ann"), odd);
    QVERIFY(!CheckUserPassword(f.settings, QStringLiteral("ann"), odd));
    QVERIFY(!CheckUserPassword(f.settings, QStringLiteral("ann"), QString()));
    // Neither the failed check with the value itself nor the one with an empty entry may replace
    // it, for instance by a fresh hash.
    QCOMPARE(f.settings.GetPassword(QStringLiteral("ann")).value(), odd);
}

void tst_Accounts::forbiddenCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("forbidden");
    // One row for each listed character, set between two letters: the bar gives the name "a|b".
    for (const char c : QByteArrayLiteral("\\/:*?\"<>|"))
        QTest::newRow(qPrintable(QStringLiteral("with %1").arg(QLatin1Char(c))))
            << QStringLiteral("a%1b").arg(QLatin1Char(c)) << true;
    QTest::newRow("plain") << "Ann" << false;
    QTest::newRow("blank, dot, dash") << "Ann B.-C" << false;
    QTest::newRow("accents") << "Zoë Ångström" << false;
    // An empty name contains no forbidden character; CreateUserAccount() reports it separately as
    // EmptyName.
    QTest::newRow("empty") << "" << false;
}

void tst_Accounts::forbiddenCharacters()
{
    QFETCH(QString, name);
    QFETCH(bool, forbidden);
    QCOMPARE(HasForbiddenCharacter(name), forbidden);
}

void tst_Accounts::createUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password2"); // the first password is always ""
    QTest::addColumn<AddUserResult>("result");
    using R = AddUserResult;
    for (const char c : QByteArrayLiteral("\\/:*?\"<>|"))
        QTest::newRow(qPrintable(QStringLiteral("forbidden %1").arg(QLatin1Char(c))))
            << QStringLiteral("x%1").arg(QLatin1Char(c)) << "" << R::ForbiddenCharacter;
    // Both the name and the second password are wrong here. The expected result fixes the order of
    // the checks: the name's characters come before the passwords.
    QTest::newRow("forbidden before the passwords") << "a|b"
                                                    << "other" << R::ForbiddenCharacter;
    QTest::newRow("passwords differ") << "Carl"
                                      << "other" << R::PasswordsDiffer;
    // The reserved name is refused in any mix of capitals and small letters, as this row and the
    // next two show.
    QTest::newRow("reserved name") << "__NOUSER__"
                                   << "" << R::ReservedName;
    QTest::newRow("reserved name, small letters") << "__nouser__"
                                                  << "" << R::ReservedName;
    QTest::newRow("reserved name, mixed") << "__NoUser__"
                                          << "" << R::ReservedName;
    QTest::newRow("empty") << ""
                           << "" << R::EmptyName;
    // As folder names, "." and ".." would mean the Black box folder itself and its parent.
    QTest::newRow("dot") << "."
                         << "" << R::UnusableName;
    QTest::newRow("dot dot") << ".."
                             << "" << R::UnusableName;
    // This row and the ones down to U+0085 cover control characters: those below 0x20, 0x7F, and
    // the C1 range.
    QTest::newRow("tab") << "a\tb"
                         << "" << R::UnusableName;
    QTest::newRow("line feed") << "ann\n"
                               << "" << R::UnusableName;
    QTest::newRow("escape") << "\x1b[31m"
                            << "" << R::UnusableName;
    QTest::newRow("delete") << "a\x7f"
                            << "" << R::UnusableName;
    // Added as a QChar because Qt reads char literals as UTF-8, where a lone byte 0x85 is not
    // valid.
    QTest::newRow("C1 control") << QStringLiteral("a") + QChar(0x85) << "" << R::UnusableName;
    // createUser() does not add this name itself; the fixture's list holds the Supervisor from the
    // start.
    QTest::newRow("Supervisor, small letters") << "supervisor"
                                               << "" << R::AlreadyListed;
    QTest::newRow("listed name, capitals") << "JOANNE"
                                           << "" << R::AlreadyListed;
    QTest::newRow("listed name, same") << "Joanne"
                                       << "" << R::AlreadyListed;
    // The listed name is in capitals and ends in a capital sigma, while this one ends in the final
    // form of the small letter. They match only when both sigmas are folded to one, which lowering
    // letter by letter does not do.
    QTest::newRow("listed name, other alphabet case") << "σίσυφος"
                                                      << "" << R::AlreadyListed;
    // "Joanne" contains "ann", so a plain search through the list without regard to case would
    // wrongly find this name. The next row tests the reverse, a name that contains a listed one.
    QTest::newRow("part of a listed name") << "Ann"
                                           << "" << R::Created;
    QTest::newRow("listed name with more") << "Joanne2"
                                           << "" << R::Created;
    // Only one and two dots have a special meaning in a path; three make an ordinary folder name.
    QTest::newRow("three dots") << "..."
                                << "" << R::Created;
    QTest::newRow("dot in a name") << "a.b"
                                   << "" << R::Created;
    QTest::newRow("blank inside") << "Ann Marie"
                                  << "" << R::Created;
}

void tst_Accounts::createUser()
{
    QFETCH(QString, name);
    QFETCH(QString, password2);
    QFETCH(AddUserResult, result);
    CoreFixture f;
    f.addUser(QStringLiteral("Joanne"));
    f.addUser(QStringLiteral("ΣΊΣΥΦΟΣ"));
    // The list and the folder's content are noted after the two users are added, so that a refused
    // creation can be shown to have changed neither.
    const QString listBefore = f.settings.GetUserList().value();
    const QStringList foldersBefore =
        QDir(f.blackBox.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The first password is empty, so a row with "other" as the second is a mismatch and the rest
    // agree.
    QCOMPARE(CreateUserAccount(f.settings, f.blackBox, name, QString(), password2), result);

    const QString list = f.settings.GetUserList().value();
    if (result == AddUserResult::Created) {
        // The list is one string in which a backslash follows each name. A new name goes to the
        // end with its own backslash, and the names before it stay as they were.
        QCOMPARE(list, listBefore + name + QLatin1Char('\\'));
        const QFileInfo folder(f.blackBox.folder() + QLatin1Char('/') + name);
        QVERIFY(folder.isDir());
        // The new folder must lie directly in the Black box folder, not deeper or elsewhere.
        QCOMPARE(folder.absolutePath(), QFileInfo(f.blackBox.folder()).absoluteFilePath());
        QVERIFY(
            folder.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // No bit for the group or for others may be set: only the owner gets into a user's folder.
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(f.settings.GetPassword(name).value(), QString());
        // The Supervisor, the two users added above and the new one make four.
        QCOMPARE(f.names.CountUsers(), qint16(4));
    } else {
        QCOMPARE(list, listBefore);
        QCOMPARE(QDir(f.blackBox.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 foldersBefore);
    }
}

void tst_Accounts::createdUserLogsInWithItsPassword()
{
    CoreFixture f;
    QCOMPARE(CreateUserAccount(f.settings, f.blackBox, QStringLiteral("Ann"),
                               QStringLiteral("pw 1"), QStringLiteral("pw 1")),
             AddUserResult::Created);
    const QString stored = f.settings.GetPassword(QStringLiteral("Ann")).value();
    // What is stored is a hash and not the typed text.
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(CheckUserPassword(f.settings, QStringLiteral("Ann"), QStringLiteral("pw 1")));
    QVERIFY(!CheckUserPassword(f.settings, QStringLiteral("Ann"), QStringLiteral("pw 2")));
    QVERIFY(!CheckUserPassword(f.settings, QStringLiteral("Ann"), QString()));
    // A second creation under another case is refused and leaves the password alone.
    QCOMPARE(CreateUserAccount(f.settings, f.blackBox, QStringLiteral("ANN"), QString(), QString()),
             AddUserResult::AlreadyListed);
    // The refused call passed an empty password, so an overwrite would show here as an empty
    // value.
    QCOMPARE(f.settings.GetPassword(QStringLiteral("Ann")).value(), stored);

    // Changing the password must both let the new one in and shut the old one out.
    QVERIFY(SetUserPassword(f.settings, QStringLiteral("Ann"), QStringLiteral("new")));
    QVERIFY(CheckUserPassword(f.settings, QStringLiteral("Ann"), QStringLiteral("new")));
    QVERIFY(!CheckUserPassword(f.settings, QStringLiteral("Ann"), QStringLiteral("pw 1")));
}

void tst_Accounts::existingFolderIsReused()
{
    CoreFixture f;
    const QString folder = f.blackBox.folder() + QStringLiteral("/Ann");
    QVERIFY(QDir().mkpath(folder));
    // Opens the folder to the group and to others for reading, as rwxr-xr-x, so that the last
    // check can see creation take those rights away.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
    QFile old(folder + QStringLiteral("/Demo ISP.log"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("- an earlier line\r\n");
    old.close();

    QCOMPARE(CreateUserAccount(f.settings, f.blackBox, QStringLiteral("Ann"), QStringLiteral("pw"),
                               QStringLiteral("pw")),
             AddUserResult::Created);
    QVERIFY(CheckUserPassword(f.settings, QStringLiteral("Ann"), QStringLiteral("pw")));
    // The earlier log survives: the existing folder is taken over as it is, not emptied or made
    // anew.
    QVERIFY(QFile::exists(old.fileName()));
    QCOMPARE(QFileInfo(folder).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                  QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
}

void tst_Accounts::failureAfterListingTakesTheNameOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fileInTheWay");
    QTest::addColumn<bool>("passwordRefused");
    QTest::newRow("a file holds the folder's name") << "Ann" << true << false;
    // Common file systems limit a name to 255 bytes, so 300 letters cannot become a folder. The
    // letters themselves are allowed, so the failure comes from making the folder and not from the
    // check of the name.
    QTest::newRow("a name too long for a folder")
        << QString(300, QLatin1Char('n')) << false << false;
    QTest::newRow("the password cannot be written") << "Ann" << false << true;
}

void tst_Accounts::failureAfterListingTakesTheNameOut()
{
    QFETCH(QString, name);
    QFETCH(bool, fileInTheWay);
    QFETCH(bool, passwordRefused);
    CoreFixture f;
    // The trigger aborts only inserts whose key is the password. The user list can still be
    // written, so the failure falls on the password and the name has to be taken out again.
    if (passwordRefused) {
        // Another connection makes every write of a password fail.
        QVERIFY(RawDb(f.storeFile())
                    .exec("CREATE TRIGGER refuse BEFORE INSERT ON setting "
                          "WHEN NEW.key_fold = 'password' "
                          "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    }
    // An empty file with the user's name stops a folder of that name from being made.
    if (fileInTheWay) {
        QFile file(f.blackBox.folder() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString listBefore = f.settings.GetUserList().value();
    QCOMPARE(
        CreateUserAccount(f.settings, f.blackBox, name, QStringLiteral("pw"), QStringLiteral("pw")),
        AddUserResult::Failed);
    QCOMPARE(f.settings.GetUserList().value(), listBefore);
    // No password may be left behind under a name that is not listed.
    QCOMPARE(f.settings.GetPassword(name).value(), QString());
    // The file in the way is not the program's and must still be there; in the other two rows no
    // folder may remain.
    QCOMPARE(QFileInfo::exists(f.blackBox.folder() + QLatin1Char('/') + name), fileInTheWay);
    // Nothing is left half made: the same name can be created once the way is clear.
    if (fileInTheWay) {
        QVERIFY(QFile::remove(f.blackBox.folder() + QLatin1Char('/') + name));
        QCOMPARE(CreateUserAccount(f.settings, f.blackBox, name, QStringLiteral("pw"),
                                   QStringLiteral("pw")),
                 AddUserResult::Created);
        QVERIFY(CheckUserPassword(f.settings, name, QStringLiteral("pw")));
    }
}

void tst_Accounts::usersForLoginSorted()
{
    CoreFixture f;
    // Added out of order and in mixed case, so that the result cannot come out sorted by chance.
    for (const char *user : {"bob", "Zed", "alice", "Émile", "Bea"})
        f.addUser(QString::fromUtf8(user));
    const QStringList users = UsersForLogin(f.settings).value();
    // Case is ignored, which puts "Bea" between "alice" and "bob". "Émile" comes after "Zed", so
    // accented letters are not sorted among the plain ones. The Supervisor is listed without
    // having been added here.
    QCOMPARE(users, (QStringList{"alice", "Bea", "bob", "Supervisor", "Zed", "Émile"}));
}

namespace {

// Commit frames in the store's write-ahead log since it last began: one per committed
// transaction (the WAL format: a 32-byte header, then frames of a 24-byte header and a page; a
// commit frame gives the database size in its bytes 4 to 7, other frames 0).
int walCommits(const QString &database)
{
    // SQLite keeps the log beside the database under the same name with "-wal" added. No file
    // means that there are no commits to count.
    QFile wal(database + QStringLiteral("-wal"));
    if (!wal.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray d = wal.readAll();
    // Reads a big-endian 32-bit number, as the format stores them. The casts to uchar matter where
    // char is signed: a byte such as 0xF0 would otherwise be negative and spoil the upper bits.
    // There is no bounds check, so callers must have four bytes at the offset.
    const auto be32 = [&d](qsizetype at) {
        return quint32(uchar(d[at])) << 24 | quint32(uchar(d[at + 1])) << 16 |
               quint32(uchar(d[at + 2])) << 8 | quint32(uchar(d[at + 3]));
    };
    if (d.size() < 32)
        return 0;
    // The page size stands at byte 8 of the header. With pages of 4096 bytes a frame takes 4120,
    // so the frames begin at 32, 4152, 8272 and so on.
    const qsizetype frame = 24 + qsizetype(be32(8));
    int commits = 0;
    // An incomplete frame at the end of the file is left out.
    for (qsizetype at = 32; at + frame <= d.size(); at += frame) {
        // Frames left from before the log restarted carry other salts.
        if (be32(at + 8) != be32(16) || be32(at + 12) != be32(20))
            break;
        if (be32(at + 4) != 0)
            ++commits;
    }
    return commits;
}

} // namespace

void tst_Accounts::refusal_data()
{
    QTest::addColumn<LoginRefusal>("refusal");
    QTest::addColumn<int>("waited");
    QTest::addColumn<QString>("mark");
    // Whatever the time it took, a refusal charges the 15 seconds its line says.
    QTest::newRow("bad password") << LoginRefusal::BadPassword << 7 << "(bad password: alice)";
    QTest::newRow("bad password after a long wait")
        << LoginRefusal::BadPassword << 29 << "(bad password: alice)";
    // Unlike the mark for a bad password, the marks for an aborted login and a time-out name no
    // user, although refusal() passes "alice" in all of the rows.
    QTest::newRow("aborted") << LoginRefusal::Aborted << 4 << "(aborted login)";
    QTest::newRow("aborted at once") << LoginRefusal::Aborted << 0 << "(aborted login)";
    QTest::newRow("time-out") << LoginRefusal::Timeout << 30 << "(login timeout)";
    QTest::newRow("time-out after a long wait") << LoginRefusal::Timeout << 95 << "(login timeout)";
}

void tst_Accounts::refusal()
{
    QFETCH(LoginRefusal, refusal);
    QFETCH(int, waited);
    QFETCH(QString, mark);
    const int charge = 15;
    CoreFixture f;
    f.addIsp(Isp);
    f.addUser(QStringLiteral("alice"));
    // Gives the counters known starting values: 100 and 1000 seconds for the Supervisor on this
    // ISP, 200 and 2000 for the ISP's totals. The sums below build on them.
    SeedRefusalCounters(f.settings, Sup, Isp);
    f.probe.up(Isp);
    // Stays empty if the login window never opens, so the comparison after the tick fails instead
    // of passing unnoticed.
    std::optional<RefusalOutcome> hangUp;
    // The login window, as the tick opens it: the person takes a while, then is refused.
    f.windows.whileModal = [&] {
        // The clock moves while the window is open, which sets the end time of the log line but
        // must not affect the time charged.
        f.clock.advance(waited);
        hangUp = f.engine.RefuseLogin(refusal, QStringLiteral("alice"));
    };
    f.windows.loginAs = NoUserName;
    f.engine.tick();

    QCOMPARE(hangUp, RefusalOutcome::HungUp);
    QCOMPARE(f.probe.hangUps(), 1);
    QVERIFY(!f.probe.isUp());
    QCOMPARE(f.engine.state().CurrentUser, NoUserName);
    QVERIFY(!f.engine.state().TimingActive);
    // With 7 seconds waited or with 95, the counter goes from 100 to 115.
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 100 + charge);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, Sup, Isp), 1000 + charge);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), 200 + charge);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, Isp), 2000 + charge);
    // The refused login counts as a connection: the day's count is 3 after one refusal here and 4
    // after the two in refusalWithFailedHangUp().
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), 3);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, Sup, Isp), 8);
    // Nothing for the user who was chosen.
    QCOMPARE(f.pair(&Settings::GetDayTime, QStringLiteral("alice"), Isp), 0);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, QStringLiteral("alice"), Isp), 0);
    QCOMPARE(f.logLines(QStringLiteral("alice"), Isp), QStringList());

    // The connection begins at 9:15:02. A wait of 7 seconds ends it at 9:15:09, yet the line still
    // gives a duration of 15 seconds.
    const QTime end = QTime(9, 15, 2).addSecs(waited);
    const QString line = f.blackBox.Line(QDate(2026, 3, 10), QTime(9, 15, 2), end, 15, mark);
    QCOMPARE(f.logLines(Sup, Isp), QStringList{line});
    // The expected line comes from the program's own Line(), so its ending is also compared with a
    // literal text.
    QVERIFY2(line.endsWith(QStringLiteral("15 seconds. ") + mark), qPrintable(line));

    // The line is down: the next ticks write nothing more.
    f.ticks(3);
    QCOMPARE(f.logLines(Sup, Isp).size(), 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 100 + charge);
}

void tst_Accounts::refusalCommitsOnce()
{
    CoreFixture f;
    f.addIsp(Isp);
    f.addUser(QStringLiteral("alice"));
    SeedRefusalCounters(f.settings, Sup, Isp);
    const QString file = f.dir.path() + QStringLiteral("/settings.sqlite");
    // The count sees every commit: two writes on their own are two.
    const int start = walCommits(file);
    // Tests the counter itself first: if two separate writes did not show as two commits, the
    // single one expected below would prove nothing.
    f.settings.SetLastDayTime(Sup, Isp, 1);
    f.settings.SetLastDayTime(Sup, Isp, 2);
    QCOMPARE(walCommits(file), start + 2);

    f.probe.up(Isp);
    // No real count can be -1, so a callback that never runs fails the test.
    int commits = -1;
    f.windows.whileModal = [&] {
        f.clock.advance(5);
        // Measured right around RefuseLogin(), so that commits made by the rest of the tick are
        // not counted.
        const int before = walCommits(file);
        f.engine.RefuseLogin(LoginRefusal::BadPassword, QStringLiteral("alice"));
        commits = walCommits(file) - before;
    };
    f.windows.loginAs = NoUserName;
    f.engine.tick();
    // The counters are changed in a single transaction, so a crash leaves either all of the charge
    // or none of it.
    QCOMPARE(commits, 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 115);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, Isp), 2015);
}

void tst_Accounts::refusalWithFailedHangUp()
{
    CoreFixture f;
    f.addIsp(Isp);
    f.addUser(QStringLiteral("alice"));
    SeedRefusalCounters(f.settings, Sup, Isp);
    f.probe.up(Isp);
    // The line stays up when the engine tries to hang it up.
    f.probe.refuseHangUp(true);
    // Collects one outcome for each login window, because the callback runs again on the second
    // tick.
    QList<RefusalOutcome> hangUps;
    f.windows.whileModal = [&] {
        f.clock.advance(3);
        hangUps << f.engine.RefuseLogin(LoginRefusal::Aborted, QString());
    };
    f.windows.loginAs = NoUserName;
    f.engine.tick();
    // The failure is reported to the caller, and the next check shows that the refused person is
    // not logged in all the same.
    QCOMPARE(hangUps, QList<RefusalOutcome>{RefusalOutcome::HangUpFailed});
    QCOMPARE(f.engine.state().CurrentUser, NoUserName);
    // Still up: the next tick meets it as a new connection and asks again.
    f.clock.advance(1);
    f.engine.tick();
    QCOMPARE(f.windows.logins, 2);
    QCOMPARE(hangUps,
             (QList<RefusalOutcome>{RefusalOutcome::HangUpFailed, RefusalOutcome::HangUpFailed}));
    // Each refusal is charged in full even though the line never went down: two log lines, two
    // connections more, and 100 + 15 + 15 = 130 seconds.
    QCOMPARE(f.logLines(Sup, Isp).size(), 2);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), 4);
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 130);
}

void tst_Accounts::refusalSkipsAnUnreadableCounter()
{
    CoreFixture f;
    f.addIsp(Isp);
    f.addUser(QStringLiteral("alice"));
    SeedRefusalCounters(f.settings, Sup, Isp);
    // Sets the counter through the normal way first; the text written next replaces that value
    // under the same key.
    f.settings.SetDayTime(Sup, Isp, 0);
    // A hand-edited value that is no number: that counter is skipped, the others are charged.
    f.store.PutValue(QStringLiteral("Users\\Supervisor\\") + IspToken(Isp),
                     QStringLiteral("DayTime"), QStringLiteral("lots"));
    f.probe.up(Isp);
    f.windows.whileModal = [&] { f.engine.RefuseLogin(LoginRefusal::Timeout, QString()); };
    f.windows.loginAs = NoUserName;
    f.engine.tick();
    // Still unreadable after the refusal, so the odd value was not overwritten by 15.
    QVERIFY(!f.settings.GetDayTime(Sup, Isp));
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, Sup, Isp), 1015);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), 215);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), 3);
    // The unreadable counter does not keep the line from being hung up either.
    QCOMPARE(f.probe.hangUps(), 1);
}

void tst_Accounts::identifiedUserFigures_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("timing");
    QTest::addColumn<bool>("shown");
    // The figures appear only while the line is up and time is not yet being counted.
    QTest::newRow("up, not timed") << true << false << true;
    QTest::newRow("up and timed") << true << true << false;
    QTest::newRow("no connection") << false << false << false;
}

void tst_Accounts::identifiedUserFigures()
{
    QFETCH(bool, connected);
    QFETCH(bool, timing);
    QFETCH(bool, shown);
    CoreFixture f;
    f.addIsp(Isp);
    f.addUser(QStringLiteral("bob"));
    // 3661 seconds are 1 hour, 1 minute and 1 second, shown as 001:01:01. The 360000 on the next
    // line are exactly 100 hours, shown as 100:00:00.
    f.settings.SetDayTime(QStringLiteral("bob"), Isp, 3661);
    f.settings.SetBillingPeriodTime(QStringLiteral("bob"), Isp, 360000);
    // The state is set directly, without a tick, so each row gets exactly its combination of
    // flags.
    EngineState &state = EngineStateForTests::of(f.engine);
    state.Connected = connected;
    state.TimingActive = timing;
    state.CurrentIsp = Isp;
    state.SessionSeconds = 12;
    // A marker in each row tells a row left alone from one that was rewritten.
    for (QString &row : f.windows.rows)
        row = QStringLiteral("unchanged");
    f.engine.ShowIdentifiedUserFigures(QStringLiteral("bob"));
    if (shown) {
        QCOMPARE(f.windows.rows[0], QStringLiteral("000:00:12"));
        QCOMPARE(f.windows.rows[1], QStringLiteral("001:01:01"));
        QCOMPARE(f.windows.rows[2], QStringLiteral("100:00:00"));
    } else {
        for (const QString &row : f.windows.rows)
            QCOMPARE(row, QStringLiteral("unchanged"));
    }
}

// Runs on a QCoreApplication, so the tests need no display. The .moc file must be included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Accounts)
#include "tst_accounts.moc"
