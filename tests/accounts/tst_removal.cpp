#include "CoreFixture.h"
#include "EngineStateForTests.h"
#include "Mounts.h"
#include "accounts/Removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a removal came to, failures included, for the tables below.
enum class Got { Removed, Refused, NotListed, Failed };
struct Seen
{
    Got result;
    QString problem; // the failure's problem, or the removal's note
};
Seen seen(const Result<Removal> &removal)
{
    if (!removal)
        return {Got::Failed, removal.problem()};
    return {Got(int(removal->what)), removal->note};
}

bool writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("x\r\n"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A user timed on an ISP: the pair's counters, the password and both logs.
void timed(CoreFixture &f, const QString &user, const QString &isp)
{
    f.settings.SetDayTime(user, isp, 100);
    f.settings.SetMaxDayTime(user, isp, 7200);
    f.settings.SetBillingPeriodTime(user, isp, 500);
    QVERIFY(writeFile(f.blackBox.currentLogPath(user, isp)));
    QVERIFY(writeFile(f.blackBox.previousLogPath(user, isp)));
}

// Replaces the user's folder by a link to a folder elsewhere whose A.log reads "not <user>'s";
// returns that folder, or an empty string if it could not be set up.
QString linkFolderElsewhere(CoreFixture &f, const QString &user)
{
    const QString folder = f.blackBox.userFolder(user);
    const QString elsewhere = f.dir.path() + QStringLiteral("/elsewhere");
    if (!QDir(folder).removeRecursively() || !QDir().mkpath(elsewhere) ||
        !writeFile(elsewhere + QStringLiteral("/A.log"), "not " + user.toUtf8() + "'s") ||
        !QFile::link(elsewhere, folder))
        return QString();
    return elsewhere;
}

constexpr int Killed = 42;
bool dieAtCommit = false;

// Installed on every connection opened after it is registered: the first commit after
// dieAtCommit is set ends the process before the commit is made, as a kill there would.
int commitKills(void *)
{
    if (dieAtCommit)
        ::_exit(Killed);
    return 0;
}
int hookCommits(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_commit_hook(db, commitKills, nullptr);
    return SQLITE_OK;
}
using AutoExtension = void (*)();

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
    void initTestCase();
    void deleteUserRefusesAMountInside_data();
    void deleteUserRefusesAMountInside();
    void interruptedDeletionIsMended_data();
    void interruptedDeletionIsMended();
    void failureOnAFullDiskSaysWhatWasRemoved_data();
    void failureOnAFullDiskSaysWhatWasRemoved();
    void leftoverFolderIsNotReusedByANewAccount();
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

private:
    QString m_noNamespace;
};

void tst_Removal::initTestCase()
{
    // Mounts made by the tests below are this process's own and go with it.
    m_noNamespace = EnterPrivateMountNamespace();
}

void tst_Removal::deleteUserRefusesAMountInside_data()
{
    QTest::addColumn<QString>("mountPoint"); // inside Bob's folder; "" for the folder itself
    QTest::addColumn<bool>("bind");          // a bind mount of the outside folder, else a tmpfs
    QTest::newRow("bind mount in the folder") << QStringLiteral("inside") << true;
    QTest::newRow("bind mount deeper down") << QStringLiteral("sub/deeper/inside") << true;
    QTest::newRow("bind mount over the folder itself") << QString() << true;
    QTest::newRow("tmpfs in the folder") << QStringLiteral("inside") << false;
}

// A mount inside the folder, even one of the same file system (a bind mount has the parent's
// device number), is refused before anything is deleted: nothing outside is touched and the
// user stays whole. Unmounted, the deletion goes through.
void tst_Removal::deleteUserRefusesAMountInside()
{
    QFETCH(QString, mountPoint);
    QFETCH(bool, bind);
    if (!m_noNamespace.isEmpty())
        QSKIP(qPrintable(m_noNamespace));
    CoreFixture f;
    const QString bob = QStringLiteral("Bob");
    f.addUser(bob);
    f.addIsp(QStringLiteral("A"));
    f.settings.SetPassword(bob, QStringLiteral("hash"));
    timed(f, bob, QStringLiteral("A"));
    const QString folder = f.blackBox.userFolder(bob);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub/deeper")));
    QVERIFY(writeFile(folder + QStringLiteral("/sub/deeper/notes.txt")));
    const QString outside = f.dir.path() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(outside + QStringLiteral("/inner")));
    QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    QVERIFY(writeFile(outside + QStringLiteral("/inner/keep.txt"), "keep too"));

    const QString target = mountPoint.isEmpty() ? folder : folder + QLatin1Char('/') + mountPoint;
    if (mountPoint.isEmpty()) {
        // The outside folder holds Bob's files, and is mounted in place of his folder.
        QVERIFY(QFile::copy(f.blackBox.currentLogPath(bob, QStringLiteral("A")),
                            outside + QStringLiteral("/A.log")));
    }
    QVERIFY(QDir().mkpath(target));
    std::optional<TestMount> mount;
    mount.emplace(bind ? TestMount::Bind(outside, target) : TestMount::Tmpfs(target));
    if (!mount->mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount here: %1").arg(mount->why())));
    if (!bind)
        QVERIFY(writeFile(target + QStringLiteral("/keep.txt"), "keep"));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                      QDir::Hidden | QDir::System);

    const Seen outcome = seen(DeleteUser(f.engine, bob));
    QCOMPARE(outcome.result, Got::Failed);
    QVERIFY2(outcome.problem.contains(QStringLiteral("mount point")), qPrintable(outcome.problem));
    QVERIFY2(outcome.problem.contains(QStringLiteral("Nothing was removed")),
             qPrintable(outcome.problem));
    QCOMPARE(readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    QCOMPARE(readFile(outside + QStringLiteral("/inner/keep.txt")), QByteArray("keep too"));
    QCOMPARE(readFile(target + QStringLiteral("/keep.txt")), QByteArray("keep"));
    // Not one of Bob's own files went either, and no marker was left to finish it later.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                    QDir::System),
             before);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/patch.dat")));
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\Bob\\"));
    QCOMPARE(f.settings.GetPassword(bob), QStringLiteral("hash"));

    mount.reset();
    QCOMPARE(seen(DeleteUser(f.engine, bob)).result, Got::Removed);
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    QCOMPARE(readFile(outside + QStringLiteral("/inner/keep.txt")), QByteArray("keep too"));
}

void tst_Removal::interruptedDeletionIsMended_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("staysListed");
    // Killed as the settings commit: the folder emptied but for its marker, the user listed.
    QTest::newRow("killed at the commit") << QStringLiteral("commit") << false;
    // Stopped after the commit: unlisted, the folder still there with its marker.
    QTest::newRow("stopped before the folder went") << QStringLiteral("folder") << false;
    // What an older version left: listed, and no folder at all; mended at start, or by the
    // next line written for the user when that comes first.
    QTest::newRow("listed without a folder") << QStringLiteral("no folder") << true;
    QTest::newRow("listed without a folder, a line first") << QStringLiteral("line first") << true;
}

// At the next start nothing is left half-done: a deletion the marker says was under way is
// finished, a listed user without a folder gets it back and keeps every later line.
void tst_Removal::interruptedDeletionIsMended()
{
    QFETCH(QString, stage);
    QFETCH(bool, staysListed);
    const QString bob = QStringLiteral("Bob");
    const QString storeFile = QStringLiteral("/settings.sqlite");
    sqlite3_auto_extension(reinterpret_cast<AutoExtension>(hookCommits));
    CoreFixture f;
    f.addUser(bob);
    f.addIsp(QStringLiteral("A"));
    f.settings.SetPassword(bob, QStringLiteral("hash"));
    timed(f, bob, QStringLiteral("A"));
    const QString folder = f.blackBox.userFolder(bob);

    if (stage == QLatin1String("commit")) {
        const pid_t child = ::fork();
        if (child == 0) {
            // A connection of the child's own, never the parent's.
            if (f.store.open(f.dir.path() + storeFile) == SettingsStore::OpenResult::Failed)
                ::_exit(2);
            dieAtCommit = true;
            seen(DeleteUser(f.engine, bob));
            ::_exit(3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), Killed);
        QVERIFY(f.store.open(f.dir.path() + storeFile) != SettingsStore::OpenResult::Failed);
        // What the kill left: the user listed, the folder emptied but for its marker.
        QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\Bob\\"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("patch.dat")});
    } else if (stage == QLatin1String("folder")) {
        f.settings.SetUserList(QStringLiteral("Supervisor\\"));
        f.store.DeleteSection(SettingsBase::userSection(bob));
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + QStringLiteral("/patch.dat"), QByteArray()));
    } else {
        QVERIFY(QDir(folder).removeRecursively());
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<AutoExtension>(hookCommits));

    if (stage == QLatin1String("line first"))
        QVERIFY(f.blackBox.WriteBlackBoxLine(bob, QStringLiteral("A"), QDate(2026, 3, 10),
                                             QTime(8, 0), QTime(8, 1), 60, QString()));
    else
        QCOMPARE(FinishInterruptedDeletions(f.engine), QStringList());
    QCOMPARE(f.settings.GetUserList().value(),
             staysListed ? QStringLiteral("Supervisor\\Bob\\") : QStringLiteral("Supervisor\\"));
    QCOMPARE(QFileInfo(folder).isDir(), staysListed);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/patch.dat")));
    QVERIFY(QFileInfo(f.blackBox.userFolder(SupervisorName)).isDir());
    if (staysListed) {
        QCOMPARE(f.settings.GetPassword(bob), QStringLiteral("hash"));
        QVERIFY(f.blackBox.WriteBlackBoxLine(bob, QStringLiteral("A"), QDate(2026, 3, 10),
                                             QTime(9, 0), QTime(9, 1), 60, QString()));
        QCOMPARE(f.logLines(bob, QStringLiteral("A")).size(),
                 stage == QLatin1String("line first") ? 2 : 1);
    } else {
        QVERIFY(!sectionHas(f, QStringLiteral("Users\\Bob"), QStringLiteral("Password")));
        QCOMPARE(f.pair(&Settings::GetDayTime, bob, QStringLiteral("A")), 0);
    }
    // Once mended, a second start finds nothing to do.
    QCOMPARE(FinishInterruptedDeletions(f.engine), QStringList());
    QCOMPARE(QFileInfo(folder).isDir(), staysListed);
}

void tst_Removal::failureOnAFullDiskSaysWhatWasRemoved_data()
{
    QTest::addColumn<bool>("user"); // deleting a user, else removing an ISP
    QTest::newRow("deleting a user") << true;
    QTest::newRow("removing an ISP") << false;
}

// The logs are removed before the settings change; when the store then refuses the change
// (its disk is full), the message says the logs went and that the name is still listed.
void tst_Removal::failureOnAFullDiskSaysWhatWasRemoved()
{
    QFETCH(bool, user);
    if (!m_noNamespace.isEmpty())
        QSKIP(qPrintable(m_noNamespace));
    CoreFixture f;
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(f.store.open(f.dir.path() + QStringLiteral("/small/settings.sqlite")) ==
            SettingsStore::OpenResult::Created);
    EnsureSupervisorAccount(f.settings, f.blackBox);
    const QString bob = QStringLiteral("Bob");
    f.addUser(bob);
    f.addIsp(QStringLiteral("A"));
    f.settings.SetPassword(bob, QStringLiteral("hash"));
    timed(f, bob, QStringLiteral("A"));
    QVERIFY(disk.fill());

    const Seen outcome =
        user ? seen(DeleteUser(f.engine, bob)) : seen(RemoveIsp(f.engine, QStringLiteral("A")));
    QCOMPARE(outcome.result, Got::Failed);
    QVERIFY2(!outcome.problem.contains(QStringLiteral("Nothing was removed")),
             qPrintable(outcome.problem));
    QVERIFY2(outcome.problem.contains(
                 user ? QStringLiteral("Black box (2 files and folders) was removed")
                      : QStringLiteral("2 Black box logs of the ISP were removed")),
             qPrintable(outcome.problem));
    QVERIFY2(outcome.problem.contains(QStringLiteral("still listed")), qPrintable(outcome.problem));
    QVERIFY(!QFileInfo::exists(f.blackBox.currentLogPath(bob, QStringLiteral("A"))));
    QVERIFY(!QFileInfo::exists(f.blackBox.previousLogPath(bob, QStringLiteral("A"))));
    // Still listed, whole, with a folder its lines go to, and nothing left to finish it later.
    disk.makeRoom();
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\Bob\\"));
    QCOMPARE(f.settings.GetPassword(bob), QStringLiteral("hash"));
    QVERIFY(QFileInfo(f.blackBox.userFolder(bob)).isDir());
    QVERIFY(!QFileInfo::exists(f.blackBox.userFolder(bob) + QStringLiteral("/patch.dat")));
}

// A folder left by a deletion that did not finish is not taken over by a new account of the
// name (the next start would otherwise finish the deletion on it).
void tst_Removal::leftoverFolderIsNotReusedByANewAccount()
{
    CoreFixture f;
    const QString bob = QStringLiteral("Bob");
    const QString folder = f.blackBox.userFolder(bob);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/patch.dat"), QByteArray()));
    QVERIFY(writeFile(folder + QStringLiteral("/A.log")));
    QCOMPARE(CreateUserAccount(f.settings, f.blackBox, bob, QString(), QString()),
             AddUserResult::Created);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(FinishInterruptedDeletions(f.engine), QStringList());
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\Bob\\"));
}

void tst_Removal::sortedNames()
{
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
    f.addIsp(QStringLiteral("A"));
    f.addIsp(QStringLiteral("A.B"));
    f.settings.SetPassword(bob, QStringLiteral("hash"));
    f.settings.SetPassword(ann, QStringLiteral("ann's hash"));
    for (const QString &isp : {QStringLiteral("A"), QStringLiteral("A.B")}) {
        timed(f, bob, isp);
        timed(f, ann, isp);
    }
    f.settings.SetTotalDayTime(QStringLiteral("A"), 4242);

    // Things inside Bob's folder that point out of it, and things outside it.
    const QString folder = f.blackBox.userFolder(bob);
    const QString outside = f.dir.path() + QStringLiteral("/outside");
    QVERIFY(QDir().mkpath(outside + QStringLiteral("/inner")));
    QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    QVERIFY(writeFile(outside + QStringLiteral("/inner/keep.txt"), "keep too"));
    QVERIFY(
        QFile::link(outside + QStringLiteral("/keep.txt"), folder + QStringLiteral("/file-link")));
    QVERIFY(QFile::link(outside, folder + QStringLiteral("/folder-link")));
    QVERIFY(QFile::link(f.blackBox.userFolder(ann), folder + QStringLiteral("/ann-link")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub/deeper")));
    QVERIFY(writeFile(folder + QStringLiteral("/sub/deeper/notes.txt")));
    QVERIFY(writeFile(folder + QStringLiteral("/patch.dat"), "left over"));

    const Seen outcome = seen(DeleteUser(f.engine, bob));
    QCOMPARE(outcome.result, Got::Removed);
    QVERIFY2(outcome.problem.isEmpty(), qPrintable(outcome.problem));

    // Bob is gone: list, folder, password, every per-ISP section.
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("ann\\Supervisor\\Zed\\"));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo(folder).isSymLink());
    QVERIFY(!sectionHas(f, QStringLiteral("Users\\Bob"), QStringLiteral("Password")));
    for (const QString &isp : {QStringLiteral("A"), QStringLiteral("A.B")}) {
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
    QVERIFY(QFileInfo(f.blackBox.userFolder(SupervisorName)).isDir());
}

void tst_Removal::deleteUserWhoseFolderIsMissing_data()
{
    QTest::addColumn<bool>("blackBoxFolderToo");
    QTest::addColumn<bool>("hadPassword");
    QTest::newRow("user folder missing") << false << true;
    QTest::newRow("whole Black box folder missing") << true << true;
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
    QVERIFY(QDir(f.blackBox.userFolder(ann)).removeRecursively());
    if (blackBoxFolderToo)
        QVERIFY(QDir(f.blackBox.folder()).removeRecursively());

    const Seen outcome = seen(DeleteUser(f.engine, ann));
    QCOMPARE(outcome.result, Got::Removed);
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
    const QString elsewhere = linkFolderElsewhere(f, ann);
    QVERIFY(!elsewhere.isEmpty());

    QCOMPARE(seen(DeleteUser(f.engine, ann)).result, Got::Removed);
    // The link is gone, what it pointed at is untouched.
    QVERIFY(!QFileInfo(folder).isSymLink());
    QCOMPARE(readFile(elsewhere + QStringLiteral("/A.log")), QByteArray("not Ann's"));
    QVERIFY(!QFileInfo::exists(elsewhere + QStringLiteral("/patch.dat")));
}

void tst_Removal::deleteUserRefusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("timingAnn");
    QTest::addColumn<int>("result");
    QTest::newRow("the Supervisor") << "Supervisor" << false << int(Got::Refused);
    QTest::newRow("a name not listed") << "Nobody" << false << int(Got::NotListed);
    QTest::newRow("listed in another case") << "ANN" << false << int(Got::NotListed);
    QTest::newRow("the user being timed") << "Ann" << true << int(Got::Failed);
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
    if (timingAnn) {
        EngineStateForTests::of(f.engine).TimingActive = true;
        EngineStateForTests::of(f.engine).CurrentUser = ann;
    }
    const QString listBefore = f.settings.GetUserList().value_or(QString());

    const Seen outcome = seen(DeleteUser(f.engine, user));
    QCOMPARE(int(outcome.result), result);
    QCOMPARE(outcome.problem.isEmpty(), result != int(Got::Failed));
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
    for (int level = 0; level < 40; ++level)
        deep += QStringLiteral("/d");
    QVERIFY(QDir().mkpath(deep));

    const Seen outcome = seen(DeleteUser(f.engine, ann));
    QCOMPARE(outcome.result, Got::Failed);
    QVERIFY2(outcome.problem.contains(QStringLiteral("nested")), qPrintable(outcome.problem));
    // Still a whole user: listed, with the password, the counters and a folder.
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\Ann\\"));
    QCOMPARE(f.settings.GetPassword(ann), QStringLiteral("hash"));
    QCOMPARE(f.pair(&Settings::GetDayTime, ann, QStringLiteral("A")), 77);
    QVERIFY(QFileInfo(f.blackBox.userFolder(ann)).isDir());
}

void tst_Removal::removeIspSparesLongerNames()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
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

    QCOMPARE(seen(RemoveIsp(f.engine, QStringLiteral("A"))).result, Got::Removed);

    // The list holds the names' stored forms, in their order.
    QCOMPARE(f.settings.GetIspList(),
             NameLists::Appended(NameLists::Appended(QString(), IspToken("A.B")), IspToken("AB")));
    for (const QString &user : {SupervisorName, ann}) {
        QVERIFY(!QFileInfo::exists(f.blackBox.currentLogPath(user, QStringLiteral("A"))));
        QVERIFY(!QFileInfo::exists(f.blackBox.previousLogPath(user, QStringLiteral("A"))));
        QVERIFY(!sectionHas(f, SettingsBase::pairSection(user, QStringLiteral("A")),
                            QStringLiteral("DayTime")));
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
    QCOMPARE(f.isp(&Settings::GetResetDate, QStringLiteral("A")), 1);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QStringLiteral("A.B")), 901);
    QVERIFY(QFileInfo(f.blackBox.userFolder(ann)).isDir());
}

void tst_Removal::removeIspWithAnEscapedName()
{
    CoreFixture f;
    // Escaped in the list and the sections (case, '/', '\'), kept readable in the file names.
    const QString odd = QStringLiteral("Mobile/Ünï\\Net");
    const QString plain = QStringLiteral("mobile");
    f.addIsp(odd);
    f.addIsp(plain);
    timed(f, SupervisorName, odd);
    timed(f, SupervisorName, plain);

    QCOMPARE(seen(RemoveIsp(f.engine, odd)).result, Got::Removed);
    QCOMPARE(f.settings.GetIspList(), QStringLiteral("mobile\\"));
    QVERIFY(!QFileInfo::exists(f.blackBox.currentLogPath(SupervisorName, odd)));
    QVERIFY(!QFileInfo::exists(f.blackBox.previousLogPath(SupervisorName, odd)));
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
    QVERIFY(QDir(f.blackBox.userFolder(gone)).removeRecursively());
    f.addIsp(QStringLiteral("A"));
    // Only the current log for the Supervisor, nothing at all for Ann and Gone.
    QVERIFY(writeFile(f.blackBox.currentLogPath(SupervisorName, QStringLiteral("A"))));

    QCOMPARE(seen(RemoveIsp(f.engine, QStringLiteral("A"))).result, Got::Removed);
    QCOMPARE(f.settings.GetIspList(), QString());
    QVERIFY(!QFileInfo::exists(f.blackBox.currentLogPath(SupervisorName, QStringLiteral("A"))));
    QVERIFY(QFileInfo(f.blackBox.userFolder(ann)).isDir());
}

void tst_Removal::removeIspNeverFollowsAUserFolderLink()
{
    CoreFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addUser(ann);
    f.addIsp(QStringLiteral("A"));
    const QString elsewhere = linkFolderElsewhere(f, ann);
    QVERIFY(!elsewhere.isEmpty());

    QCOMPARE(seen(RemoveIsp(f.engine, QStringLiteral("A"))).result, Got::Removed);
    QCOMPARE(readFile(elsewhere + QStringLiteral("/A.log")), QByteArray("not Ann's"));
}

void tst_Removal::removeIspRefusals_data()
{
    QTest::addColumn<QString>("isp");
    QTest::addColumn<bool>("timing");
    QTest::addColumn<int>("result");
    QTest::newRow("not listed") << "Other" << false << int(Got::NotListed);
    QTest::newRow("only the start of a listed name") << "A" << false << int(Got::NotListed);
    QTest::newRow("listed in another case") << "a.b" << false << int(Got::NotListed);
    QTest::newRow("the ISP being timed") << "A.B" << true << int(Got::Failed);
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
        EngineStateForTests::of(f.engine).TimingActive = true;
        EngineStateForTests::of(f.engine).CurrentIsp = QStringLiteral("A.B");
    }
    QCOMPARE(int(seen(RemoveIsp(f.engine, isp)).result), result);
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
    QCOMPARE(ListedIsps(f.settings), QStringList({QStringLiteral("Alpha/1"), QStringLiteral("beta"),
                                                  QStringLiteral("zeta")}));
    f.addUser(QStringLiteral("bob"));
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
    // Lines that could not be written (files in place of their folders) are kept for a later try.
    for (const QString &user : {ann, bob}) {
        QVERIFY(QDir(f.blackBox.userFolder(user)).removeRecursively());
        QVERIFY(writeFile(f.blackBox.userFolder(user)));
    }
    const QDate day(2026, 3, 10);
    for (const QString &user : {ann, bob}) {
        for (const QString &isp : {QStringLiteral("A"), QStringLiteral("B")})
            QVERIFY(!f.blackBox.WriteBlackBoxLine(user, isp, day, QTime(9, 0), QTime(9, 1), 60,
                                                  QString()));
    }
    QCOMPARE(f.blackBox.unwrittenCount(), 4);

    QCOMPARE(seen(DeleteUser(f.engine, ann)).result, Got::Removed);
    QCOMPARE(f.blackBox.unwrittenCount(), 2);
    QCOMPARE(seen(RemoveIsp(f.engine, QStringLiteral("A"))).result, Got::Removed);
    QCOMPARE(f.blackBox.unwrittenCount(), 1);
    // Bob's line for B is still there to be written once his folder is back.
    QVERIFY(QFile::remove(f.blackBox.userFolder(bob)));
    QVERIFY(f.blackBox.CreateUserFolder(bob));
    QVERIFY(f.blackBox.RetryUnwritten());
    QCOMPARE(f.logLines(bob, QStringLiteral("B")).size(), 1);
    // A user created again under Ann's name starts from nothing.
    f.addUser(ann);
    QVERIFY(f.blackBox.RetryUnwritten());
    QVERIFY(f.logLines(ann, QStringLiteral("B")).isEmpty());
}

QTEST_GUILESS_MAIN(tst_Removal)
#include "tst_removal.moc"
