/*
 * Checks that deleting a user or removing an ISP takes away everything stored for it and nothing
 * else. A CoreFixture supplies settings, an engine and a folder of logs; a test fills them, calls
 * DeleteUser or RemoveIsp and looks at lists, sections and files afterwards. The outcome tells
 * Removed, Refused, NotListed and Failed apart, and the refusal tests check that the stored data
 * is unchanged. Links in the file system are set up as traps: they may be deleted, but never
 * followed.
 */
#include "CoreFixture.h"
#include "Removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

using Result = RemovalOutcome::Result;

// Comparing the count also catches a short write. The parent folder must exist, since QFile does
// not create folders.
bool writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("x\r\n"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The marker for a file that cannot be opened keeps a deleted file apart from one that was
// emptied.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A user timed on an ISP: the pair's counters, the password and both logs.
void timed(CoreFixture &f, const QString &user, const QString &isp)
{
    // The counters are values that the getters do not give for missing keys (0 for the day's time,
    // -1 for its maximum), so a removal shows.
    f.settings.SetDayTime(user, isp, 100);
    f.settings.SetMaxDayTime(user, isp, 7200);
    f.settings.SetBillingPeriodTime(user, isp, 500);
    // Fails unless the user's folder is there, so the user has to be added before this is called.
    QVERIFY(writeFile(f.blackBox.currentLogPath(user, isp)));
    QVERIFY(writeFile(f.blackBox.previousLogPath(user, isp)));
}

// Asks the store itself, because the getters of Settings give a default for a missing key and so
// cannot tell "removed" from "stored as the default". The fallback text can come back only if
// there is no value; a read that fails counts as absent too.
bool sectionHas(CoreFixture &f, const QString &section, const QString &key)
{
    const QString absent = QStringLiteral("<absent>");
    return f.store.GetValue(section, key, absent).value_or(absent) != absent;
}

} // namespace

class tst_Removal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sortedNames();
    void deleteUserRemovesEveryTraceAndOnlyThose();
    void deleteUserWhoseFolderIsMissing_data();
    void deleteUserWhoseFolderIsMissing();
    void deleteUserWhoseFolderIsALink();
    void deleteUserRefusals_data();
    void deleteUserRefusals();
    void deleteUserFailingHalfWayKeepsTheAccount();
    void removeIspSparesLongerNames();
    void removeIspWithAnEscapedName();
    void removeIspPassesOverUnusedAndMissing();
    void removeIspNeverFollowsAUserFolderLink();
    void removeIspRefusals_data();
    void removeIspRefusals();
    void listedIspsAreDecodedAndSorted();
    void keptLinesOfWhatIsRemovedAreForgotten();
};

void tst_Removal::sortedNames()
{
    // Case is ignored first, so "zed" comes last and "Bob" stands between the lower-case names.
    // Names that differ in case alone get a fixed order, capital first, although "ann" comes
    // before "Ann" in the input.
    QCOMPARE(SortedNames({QStringLiteral("zed"), QStringLiteral("Bob"), QStringLiteral("ann"),
                          QStringLiteral("Supervisor"), QStringLiteral("Ann")}),
             QStringList({QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("Bob"),
                          QStringLiteral("Supervisor"), QStringLiteral("zed")}));
}

void tst_Removal::deleteUserRemovesEveryTraceAndOnlyThose()
{
    CoreFixture f;
    const QString bob = QStringLiteral("Bob");
    const QString ann = QStringLiteral("ann");
    f.addUser(QStringLiteral("Zed"));
    f.addUser(bob);
    f.addUser(ann);
    // One ISP's name begins with the other's, so that sections and files of both have to be found
    // and removed for Bob.
    f.addIsp(QStringLiteral("A"));
    f.addIsp(QStringLiteral("A.B"));
    f.settings.SetPassword(bob, QStringLiteral("hash"));
    f.settings.SetPassword(ann, QStringLiteral("ann's hash"));
    for (const QString &isp : {QStringLiteral("A"), QStringLiteral("A.B")}) {
        timed(f, bob, isp);
        timed(f, ann, isp);
    }
    // An ISP's total also covers users who are gone, so deleting Bob must not lower or remove it.
    f.settings.SetTotalDayTime(QStringLiteral("A"), 4242);

    // Things inside Bob's folder that point out of it, and things outside it.
    const QString folder = f.blackBox.userFolder(bob);
    const QString outside = f.dir.path() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(outside + QStringLiteral("/inner")));
    QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    QVERIFY(writeFile(outside + QStringLiteral("/inner/keep.txt"), "keep too"));
    QVERIFY(
        QFile::link(outside + QStringLiteral("/keep.txt"), folder + QStringLiteral("/file-link")));
    // A deletion that went through this link would empty the outside folder, inner folder
    // included. The link to ann's folder made next would cost her the logs in the same way.
    QVERIFY(QFile::link(outside, folder + QStringLiteral("/folder-link")));
    QVERIFY(QFile::link(f.blackBox.userFolder(ann), folder + QStringLiteral("/ann-link")));
    // Real folders, in contrast to the links, have to be cleared to the bottom, as a folder that
    // still holds something cannot be removed.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub/deeper")));
    QVERIFY(writeFile(folder + QStringLiteral("/sub/deeper/notes.txt")));
    // A file that happens to be there under this name must not get in the way of the deletion.
    QVERIFY(writeFile(folder + QStringLiteral("/patch.dat"), "left over"));

    const RemovalOutcome outcome = DeleteUser(f.engine, bob);
    QCOMPARE(outcome.result, Result::Removed);
    QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));

    // Bob is gone: list, folder, password, every per-ISP section.
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("ann\\Supervisor\\Zed\\"));
    // exists() follows links and is false for a link whose target is missing. The isSymLink()
    // check after it looks at the entry itself, so both are needed to show that nothing is left.
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo(folder).isSymLink());
    QVERIFY(!sectionHas(f, QStringLiteral("Users\\Bob"), QStringLiteral("Password")));
    for (const QString &isp : {QStringLiteral("A"), QStringLiteral("A.B")}) {
        // 0 and -1 are what the getters give once the keys are gone; 100 and 7200 had been stored.
        QCOMPARE(f.pair(&Settings::GetDayTime, bob, isp), 0);
        QCOMPARE(f.pair(&Settings::GetMaxDayTime, bob, isp), -1);
        QVERIFY(!sectionHas(f, SettingsBase::pairSection(bob, isp), QStringLiteral("DayTime")));
    }
    // Nothing else: the links' targets, ann's account and logs, the ISP's totals.
    QCOMPARE(readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    QCOMPARE(readFile(outside + QStringLiteral("/inner/keep.txt")), QByteArray("keep too"));
    QCOMPARE(f.settings.GetPassword(ann), QStringLiteral("ann's hash"));
    QVERIFY(QFileInfo::exists(f.blackBox.currentLogPath(ann, QStringLiteral("A"))));
    QVERIFY(QFileInfo::exists(f.blackBox.previousLogPath(ann, QStringLiteral("A.B"))));
    QCOMPARE(f.pair(&Settings::GetDayTime, ann, QStringLiteral("A")), 100);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QStringLiteral("A")), 4242);
    // The Supervisor's folder lies beside Bob's and has to outlast the deletion of any other user.
    QVERIFY(QFileInfo(f.blackBox.userFolder(SupervisorName)).isDir());
}

void tst_Removal::deleteUserWhoseFolderIsMissing_data()
{
    // True also removes the folder that holds all the users' folders, the Supervisor's included.
    QTest::addColumn<bool>("blackBoxFolderToo");
    QTest::addColumn<bool>("hadPassword");
    QTest::newRow("user folder missing") << false << true;
    QTest::newRow("whole Black box folder missing") << true << true;
    // Covers a user for whom there is neither a folder nor a password key to remove: having
    // nothing to remove is no failure.
    QTest::newRow("no folder and no password ever stored") << false << false;
}

void tst_Removal::deleteUserWhoseFolderIsMissing()
{
    QFETCH(bool, blackBoxFolderToo);
    QFETCH(bool, hadPassword);
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
    f.addIsp(QStringLiteral("A"));
    if (hadPassword)
        f.settings.SetPassword(ann, QStringLiteral("hash"));
    f.settings.SetDayTime(ann, QStringLiteral("A"), 5);
    // Takes away the folder made by addUser while the settings still list Ann, as if someone had
    // deleted it by hand.
    QVERIFY(QDir(f.blackBox.userFolder(ann)).removeRecursively());
    if (blackBoxFolderToo)
        QVERIFY(QDir(f.blackBox.folder()).removeRecursively());

    const RemovalOutcome outcome = DeleteUser(f.engine, ann);
    // What matters is the state at the end. The folder is gone already, so the deletion goes on
    // with the settings and reports success.
    QCOMPARE(outcome.result, Result::Removed);
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\"));
    QVERIFY(!sectionHas(f, QStringLiteral("Users\\Ann"), QStringLiteral("Password")));
    QCOMPARE(f.pair(&Settings::GetDayTime, ann, QStringLiteral("A")), 0);
}

void tst_Removal::deleteUserWhoseFolderIsALink()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
    const QString folder = f.blackBox.userFolder(ann);
    // The real folder has to make way first, since a link cannot be created under a name that is
    // taken.
    QVERIFY(QDir(folder).removeRecursively());
    const QString elsewhere = f.dir.path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeFile(elsewhere + QStringLiteral("/A.log"), "not Ann's"));
    QVERIFY(QFile::link(elsewhere, folder));

    QCOMPARE(DeleteUser(f.engine, ann).result, Result::Removed);
    // The link is gone, what it pointed at is untouched.
    QVERIFY(!QFileInfo(folder).isSymLink());
    // Had the deletion worked through the link, it would have removed this file as one of Ann's
    // logs.
    QCOMPARE(readFile(elsewhere + QStringLiteral("/A.log")), QByteArray("not Ann's"));
    // Nothing may be written through the link either, not even for a moment that leaves a file
    // behind.
    QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/patch.dat")));
}

void tst_Removal::deleteUserRefusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("timingAnn");
    QTest::addColumn<int>("result");
    // The Supervisor is listed like the others but can never be deleted, which has a result of its
    // own.
    QTest::newRow("the Supervisor") << "Supervisor" << false << int(Result::Refused);
    QTest::newRow("a name not listed") << "Nobody" << false << int(Result::NotListed);
    // Names are compared with their case, so "ANN" is not "Ann" and her account stays.
    QTest::newRow("listed in another case") << "ANN" << false << int(Result::NotListed);
    // The time being counted still has to be stored for this user, so the account cannot go while
    // timing runs.
    QTest::newRow("the user being timed") << "Ann" << true << int(Result::Failed);
}

void tst_Removal::deleteUserRefusals()
{
    QFETCH(QString, user);
    QFETCH(bool, timingAnn);
    QFETCH(int, result);
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
    f.settings.SetPassword(ann, QStringLiteral("hash"));
    QVERIFY(writeFile(f.blackBox.currentLogPath(ann, QStringLiteral("A"))));
    // The engine's state is set by hand; no connection is needed to make it look as if Ann were
    // being timed.
    if (timingAnn) {
        f.engine.state().TimingActive = true;
        f.engine.state().CurrentUser = ann;
    }
    const QString listBefore = f.settings.GetUserList().value_or(QString());

    const RemovalOutcome outcome = DeleteUser(f.engine, user);
    QCOMPARE(int(outcome.result), result);
    // A problem text comes with Failed only. Refused and NotListed say enough by themselves, so
    // their text must be empty.
    QCOMPARE(outcome.problem.isEmpty(), result != int(Result::Failed));
    // Compared with the list read before the call, so even a mere reordering of the names would be
    // noticed.
    QCOMPARE(f.settings.GetUserList(), listBefore);
    QCOMPARE(f.settings.GetPassword(ann), QStringLiteral("hash"));
    QVERIFY(QFileInfo::exists(f.blackBox.currentLogPath(ann, QStringLiteral("A"))));
    QVERIFY(QFileInfo(f.blackBox.userFolder(SupervisorName)).isDir());
}

void tst_Removal::deleteUserFailingHalfWayKeepsTheAccount()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
    f.settings.SetPassword(ann, QStringLiteral("hash"));
    f.settings.SetDayTime(ann, QStringLiteral("A"), 77);
    // A folder nested past what the deletion descends into makes it stop part of the way.
    QString deep = f.blackBox.userFolder(ann);
    // Adds 40 levels below the user's folder; mkpath then creates them all in one call.
    for (int level = 0; level < 40; ++level)
        deep += QStringLiteral("/d");
    QVERIFY(QDir().mkpath(deep));

    const RemovalOutcome outcome = DeleteUser(f.engine, ann);
    QCOMPARE(outcome.result, Result::Failed);
    // The text has to name the cause, so that the user learns what to clear away before trying
    // again.
    QVERIFY2(outcome.problem.contains(QStringLiteral("nested")), qPrintable(outcome.problem));
    // Still a whole user: listed, with the password, the counters and a folder.
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\Ann\\"));
    // No setting may go before the folder is dealt with. If the name had left the list, a second
    // try would end in NotListed and the rest of the folder would stay for good.
    QCOMPARE(f.settings.GetPassword(ann), QStringLiteral("hash"));
    QCOMPARE(f.pair(&Settings::GetDayTime, ann, QStringLiteral("A")), 77);
    QVERIFY(QFileInfo(f.blackBox.userFolder(ann)).isDir());
}

void tst_Removal::removeIspSparesLongerNames()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
    // "A" is added between two names that begin with it. A search by the beginning of the name, in
    // the list, the sections or the file names, would hit the wrong ISP.
    f.addIsp(QStringLiteral("A.B"));
    f.addIsp(QStringLiteral("A"), 15);
    f.addIsp(QStringLiteral("AB"));
    for (const QString &user : {SupervisorName, ann}) {
        for (const QString &isp :
             {QStringLiteral("A"), QStringLiteral("A.B"), QStringLiteral("AB")})
            timed(f, user, isp);
    }
    f.settings.SetTotalDayTime(QStringLiteral("A"), 900);
    f.settings.SetTotalDayTime(QStringLiteral("A.B"), 901);

    // Only one call for all users: RemoveIsp goes through the user list itself and clears the
    // ISP's files and counters for each.
    QCOMPARE(RemoveIsp(f.engine, QStringLiteral("A")).result, Result::Removed);

    // The list holds the names' stored forms, in their order.
    QCOMPARE(f.settings.GetIspList(),
             NameLists::Appended(NameLists::Appended(QString(), IspToken("A.B")), IspToken("AB")));
    // The Supervisor has logs and counters like any other user and must not be left out.
    for (const QString &user : {SupervisorName, ann}) {
        QVERIFY(!QFileInfo::exists(f.blackBox.currentLogPath(user, QStringLiteral("A"))));
        QVERIFY(!QFileInfo::exists(f.blackBox.previousLogPath(user, QStringLiteral("A"))));
        QVERIFY(!sectionHas(f, SettingsBase::pairSection(user, QStringLiteral("A")),
                            QStringLiteral("DayTime")));
        // The neighbours keep all of it: both logs and the counters, for both users.
        for (const QString &isp : {QStringLiteral("A.B"), QStringLiteral("AB")}) {
            QVERIFY(QFileInfo::exists(f.blackBox.currentLogPath(user, isp)));
            QVERIFY(QFileInfo::exists(f.blackBox.previousLogPath(user, isp)));
            QCOMPARE(f.pair(&Settings::GetDayTime, user, isp), 100);
        }
    }
    QVERIFY(
        !sectionHas(f, SettingsBase::ispSection(QStringLiteral("A")), QStringLiteral("ResetDate")));
    QVERIFY(!sectionHas(f, SettingsBase::ispSection(QStringLiteral("A")),
                        QStringLiteral("TotalDayTime")));
    // With the section gone the getter falls back to 1, so an ISP added again under this name
    // starts afresh.
    QCOMPARE(f.isp(&Settings::GetResetDate, QStringLiteral("A")), 1);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QStringLiteral("A.B")), 901);
    QVERIFY(QFileInfo(f.blackBox.userFolder(ann)).isDir());
}

void tst_Removal::removeIspWithAnEscapedName()
{
    CoreFixture f;
    // Escaped in the list and the sections (case, '/', '\'), kept readable in the file names.
    const QString odd = QStringLiteral("Mobile/Ünï\\Net");
    // But for the case of the first letter, this is how the odd name begins, so it checks that a
    // removal neither ignores case nor stops at the slash.
    const QString plain = QStringLiteral("mobile");
    f.addIsp(odd);
    f.addIsp(plain);
    timed(f, SupervisorName, odd);
    timed(f, SupervisorName, plain);

    QCOMPARE(RemoveIsp(f.engine, odd).result, Result::Removed);
    // A name in plain lower-case letters is stored as it is, so the expected list can be written
    // out here without IspToken.
    QCOMPARE(f.settings.GetIspList(), QStringLiteral("mobile\\"));
    QVERIFY(!QFileInfo::exists(f.blackBox.currentLogPath(SupervisorName, odd)));
    QVERIFY(!QFileInfo::exists(f.blackBox.previousLogPath(SupervisorName, odd)));
    // The sections are reached by the escaped name and the logs by the readable one. Both ways
    // have to lead to the same ISP, or half of its data would stay behind.
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, odd), 0);
    QVERIFY(QFileInfo::exists(f.blackBox.currentLogPath(SupervisorName, plain)));
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, plain), 100);
}

void tst_Removal::removeIspPassesOverUnusedAndMissing()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    const QString gone = QStringLiteral("Gone");
    f.addUser(ann);
    f.addUser(gone);
    // Gone stays in the user list without a folder, so the walk over the users comes to a folder
    // that is not there.
    QVERIFY(QDir(f.blackBox.userFolder(gone)).removeRecursively());
    f.addIsp(QStringLiteral("A"));
    // Only the current log for the Supervisor, nothing at all for Ann and Gone.
    QVERIFY(writeFile(f.blackBox.currentLogPath(SupervisorName, QStringLiteral("A"))));

    // Files that never existed count as removed. Otherwise one user who has not used the ISP would
    // block its removal.
    QCOMPARE(RemoveIsp(f.engine, QStringLiteral("A")).result, Result::Removed);
    // The last ISP was taken out, and the list is then empty, with no separator left over.
    QCOMPARE(f.settings.GetIspList(), QString());
    QVERIFY(!QFileInfo::exists(f.blackBox.currentLogPath(SupervisorName, QStringLiteral("A"))));
    // Only the logs of the ISP go, never a user's folder, even if it is empty.
    QVERIFY(QFileInfo(f.blackBox.userFolder(ann)).isDir());
}

void tst_Removal::removeIspNeverFollowsAUserFolderLink()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
    f.addIsp(QStringLiteral("A"));
    const QString folder = f.blackBox.userFolder(ann);
    QVERIFY(QDir(folder).removeRecursively());
    const QString elsewhere = f.dir.path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeFile(elsewhere + QStringLiteral("/A.log"), "not Ann's"));
    // Ann's folder is now a link to a folder that is not hers, and the name of the file in it fits
    // the ISP to be removed.
    QVERIFY(QFile::link(elsewhere, folder));

    // The link is no error: that user is passed over and the removal still succeeds.
    QCOMPARE(RemoveIsp(f.engine, QStringLiteral("A")).result, Result::Removed);
    QCOMPARE(readFile(elsewhere + QStringLiteral("/A.log")), QByteArray("not Ann's"));
}

void tst_Removal::removeIspRefusals_data()
{
    QTest::addColumn<QString>("isp");
    QTest::addColumn<bool>("timing");
    QTest::addColumn<int>("result");
    QTest::newRow("not listed") << "Other" << false << int(Result::NotListed);
    // "A" is the beginning of "A.B" and no entry of its own. A plain text search in the list would
    // find it.
    QTest::newRow("only the start of a listed name") << "A" << false << int(Result::NotListed);
    QTest::newRow("listed in another case") << "a.b" << false << int(Result::NotListed);
    // The ISP's counters are in use while timing runs, so it has to be kept for the same reason as
    // a user being timed.
    QTest::newRow("the ISP being timed") << "A.B" << true << int(Result::Failed);
}

void tst_Removal::removeIspRefusals()
{
    QFETCH(QString, isp);
    QFETCH(bool, timing);
    QFETCH(int, result);
    CoreFixture f;
    f.addIsp(QStringLiteral("A.B"));
    timed(f, SupervisorName, QStringLiteral("A.B"));
    if (timing) {
        f.engine.state().TimingActive = true;
        // Together with TimingActive this makes the engine treat A.B as the ISP in use.
        f.engine.state().CurrentIsp = QStringLiteral("A.B");
    }
    QCOMPARE(int(RemoveIsp(f.engine, isp).result), result);
    // The expected list is built with IspToken because the capitals are escaped in the stored
    // form.
    QCOMPARE(f.settings.GetIspList(), NameLists::Appended(QString(), IspToken("A.B")));
    QVERIFY(QFileInfo::exists(f.blackBox.currentLogPath(SupervisorName, QStringLiteral("A.B"))));
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, QStringLiteral("A.B")), 100);
}

void tst_Removal::listedIspsAreDecodedAndSorted()
{
    CoreFixture f;
    for (const QString &isp :
         {QStringLiteral("zeta"), QStringLiteral("Alpha/1"), QStringLiteral("beta")})
        f.addIsp(isp);
    // The names come back readable although "Alpha/1" is stored escaped, and they are sorted here,
    // not in the order in which they were added.
    QCOMPARE(ListedIsps(f.settings), QStringList({QStringLiteral("Alpha/1"), QStringLiteral("beta"),
                                                  QStringLiteral("zeta")}));
    f.addUser(QStringLiteral("bob"));
    // Case is ignored when sorting. By character codes the capital S would put the Supervisor
    // before "bob".
    QCOMPARE(ListedUsers(f.settings), QStringList({QStringLiteral("bob"), SupervisorName}));
}

void tst_Removal::keptLinesOfWhatIsRemovedAreForgotten()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    const QString bob = QStringLiteral("Bob");
    f.addUser(ann);
    f.addUser(bob);
    f.addIsp(QStringLiteral("A"));
    f.addIsp(QStringLiteral("B"));
    // Lines that could not be written (their folders are gone) are kept for a later try.
    QVERIFY(QDir(f.blackBox.userFolder(ann)).removeRecursively());
    QVERIFY(QDir(f.blackBox.userFolder(bob)).removeRecursively());
    const QDate day(2026, 3, 10);
    // Two users times two ISPs, one line each: the four combinations show which lines a removal
    // drops.
    for (const QString &user : {ann, bob}) {
        for (const QString &isp : {QStringLiteral("A"), QStringLiteral("B")})
            QVERIFY(!f.blackBox.WriteBlackBoxLine(user, isp, day, QTime(9, 0), QTime(9, 1), 60,
                                                  QString()));
    }
    // Each call above returned false, yet its line was not lost but put aside.
    QCOMPARE(f.blackBox.unwrittenCount(), 4);

    QCOMPARE(DeleteUser(f.engine, ann).result, Result::Removed);
    // Both of Ann's lines go, for A and for B. Bob's two stay.
    QCOMPARE(f.blackBox.unwrittenCount(), 2);
    QCOMPARE(RemoveIsp(f.engine, QStringLiteral("A")).result, Result::Removed);
    // Of Bob's lines only the one for A goes with the ISP, which leaves his line for B.
    QCOMPARE(f.blackBox.unwrittenCount(), 1);
    // Bob's line for B is still there to be written once his folder is back.
    QVERIFY(f.blackBox.CreateUserFolder(bob));
    // Returns true once nothing is left waiting. Had a line for Ann or for A been kept, it would
    // still have no place to go.
    QVERIFY(f.blackBox.RetryUnwritten());
    QCOMPARE(f.logLines(bob, QStringLiteral("B")).size(), 1);
    // A user created again under Ann's name starts from nothing.
    f.addUser(ann);
    // Ann has a folder again, so a line kept from her former account could be written now and
    // would turn up in the new user's log.
    QVERIFY(f.blackBox.RetryUnwritten());
    QVERIFY(f.logLines(ann, QStringLiteral("B")).isEmpty());
}

QTEST_GUILESS_MAIN(tst_Removal)
#include "tst_removal.moc"
