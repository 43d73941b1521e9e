/*
 * Drives the engine with a fake link, clock and windows, then checks the log files, counters and
 * problem messages it leaves. In most tests the fixture's probe goes up, each tick counts one
 * second, the probe goes down, and one more tick ends the connection and writes its line. That
 * last tick matters: without it a test would look for a line before it exists. The tests share no
 * state, as each builds its own fixture or temporary folders, so they can run alone or in another
 * order.
 */
#include "CoreFixture.h"
#include "accounts/Removal.h"
#include "blackbox/DaySeries.h"
#include "blackbox/LogReader.h"
#include "blackbox/Statistics.h"
#include "platform/DataFolder.h"

#include <QDir>
#include <QtTest>

#include <sys/stat.h>

#include <tuple>

using Problem = EngineWindows::Problem;

// The Black box through the whole core: the lines the engine's tick writes, a deleted user's
// time in the statistics, the links and names that must not lead a line astray.
namespace {
const QString S = SupervisorName;
const QString A = QStringLiteral("Alpha");
// The backslash also ends each name in the stored user list, so this ISP's own text holds a
// separator and must still be kept as one name.
const QString Beta = QStringLiteral("Beta\\net");
const QString Ann = QStringLiteral("Ann");
const QString Bob = QStringLiteral("Bob");

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type
// bits, and a path that cannot be examined gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The marker for a file that cannot be opened keeps a missing log distinct from an empty one when
// contents are compared.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // The mode given to a new file is narrowed by the process's umask, so it is set explicitly to
    // make later mode checks exact.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QLocale locale(const char *name)
{
    return QLocale(QString::fromLatin1(name));
}

QStringList texts(const Statistics::Figures &figures)
{
    return {figures.time, figures.number, figures.average};
}
} // namespace

class tst_BlackBoxStories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchedOffWritesNothing();
    void unwritableLineIsToldAndWrittenLater();
    void linkInPlaceOfAUserFolderOrLog_data();
    void linkInPlaceOfAUserFolderOrLog();
    void linkedDataFolderIsUsed();
    void longIspNameOfPercentSigns();
    void longIspNamesStayApart();
    void seriesFromTheFiles();
    void deletedUserStaysInTheIspTotal();
};

void tst_BlackBoxStories::switchedOffWritesNothing()
{
    CoreFixture f;
    // The line is written while the Black box is still on, so the comparison at the end is against
    // a real log and would show an added, changed or removed line.
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, A, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60, ""));
    const QByteArray before = bytesOf(f.blackBox.currentLogPath(S, A));
    f.settings.SetBlackbox(0);
    f.probe.up(A);
    f.ticks(3);
    f.probe.down();
    f.ticks(1);
    f.engine.EndTimingForQuit();
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(S, A)), before);
}

// A line that cannot be written (the user's folder replaced by a file) is told once and written
// once the folder is back.
void tst_BlackBoxStories::unwritableLineIsToldAndWrittenLater()
{
    CoreFixture f;
    f.addIsp(A);
    const QString folder = f.blackBox.userFolder(S);
    // The folder has to go first, because a file cannot be created under a name that a directory
    // holds.
    QVERIFY(QDir(folder).removeRecursively());
    writeFile(folder, "not a folder");
    f.probe.up(A);
    f.ticks(2);
    f.probe.down();
    f.ticks(2);
    f.probe.up(A);
    f.ticks(1);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.windows.problems, QList<Problem>{Problem::BlackBoxLine});
    QVERIFY2(f.windows.problemTexts.value(0).contains(QDir::toNativeSeparators(folder)),
             qPrintable(f.windows.problemTexts.value(0)));
    // Two connections ended while the folder was blocked, so two lines wait, though the problem
    // was told once. A single tick after the repair writes both.
    QCOMPARE(f.blackBox.unwrittenCount(), 2);

    QVERIFY(QFile::remove(folder));
    QVERIFY(f.blackBox.CreateUserFolder(S));
    f.ticks(1);
    QCOMPARE(f.logLines(S, A).size(), 2);
    QCOMPARE(f.blackBox.unwrittenCount(), 0);
}

// Qt Test pairs this with the test of the same name by the _data suffix and runs the test once for
// each row, so both must be renamed together.
void tst_BlackBoxStories::linkInPlaceOfAUserFolderOrLog_data()
{
    QTest::addColumn<QString>("linked");
    QTest::newRow("a user folder") << QStringLiteral("user");
    QTest::newRow("a log") << QStringLiteral("log");
    QTest::newRow("the Black box folder") << QStringLiteral("blackbox");
}

void tst_BlackBoxStories::linkInPlaceOfAUserFolderOrLog()
{
    QFETCH(QString, linked);
    CoreFixture f;
    f.addIsp(A);
    QTemporaryDir outside;
    // QTemporaryDir creates its folder as 0700. Opening it to 0755 makes it visible if the core
    // tightens permissions through the link.
    QCOMPARE(::chmod(QFile::encodeName(outside.path()).constData(), 0755), 0);
    // Named exactly as the log for this ISP would be, so following a linked user folder would land
    // on this file.
    const QString outsideLog =
        outside.path() + QLatin1Char('/') + IspFileStem(A) + QStringLiteral(".log");
    writeFile(outsideLog, "someone else's log\r\n");
    const QString ann = QStringLiteral("Ann");
    f.settings.SetUserList(f.settings.GetUserList().value() + ann + QLatin1Char('\\'));

    QString place;
    if (linked == QLatin1String("user")) {
        place = f.blackBox.userFolder(ann);
    } else if (linked == QLatin1String("log")) {
        QVERIFY(f.blackBox.CreateUserFolder(ann));
        place = f.blackBox.currentLogPath(ann, A);
    } else {
        place = f.blackBox.folder();
        QVERIFY(QDir(place).removeRecursively());
    }
    // QFile::link fails if the name is taken. The user row has only put Ann in the list, the log
    // row has made her folder but no log, and the last row has removed the whole Black box folder.
    QVERIFY(QFile::link(linked == QLatin1String("log") ? outsideLog : outside.path(), place));
    // With Ann's folder ready behind the link, a missing folder cannot be what stops the line from
    // being written.
    if (linked == QLatin1String("blackbox"))
        QVERIFY(QDir().mkpath(outside.path() + QLatin1Char('/') + ann));

    f.windows.loginAs = ann;
    f.probe.up(A);
    f.ticks(2);
    f.probe.down();
    f.ticks(1);
    f.blackBox.RotateBlackBoxes(A);
    // In the log row Ann's folder is a real one and only the log is a link, so no refusal is
    // expected there.
    if (linked != QLatin1String("log"))
        QVERIFY(!f.blackBox.CreateUserFolder(ann));

    QCOMPARE(bytesOf(outsideLog), QByteArray("someone else's log\r\n"));
    QCOMPARE(modeOf(outsideLog), mode_t(0644));
    QCOMPARE(modeOf(outside.path()), mode_t(0755));
    // The foreign log alone, plus Ann's folder in the Black box row.
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             linked == QLatin1String("blackbox") ? 2 : 1);
    QCOMPARE(f.windows.problems, QList<Problem>{Problem::BlackBoxLine});
}

// The data folder itself may be a link a user made on purpose.
void tst_BlackBoxStories::linkedDataFolderIsUsed()
{
    QTemporaryDir real;
    QTemporaryDir base;
    const QString data = base.path() + QStringLiteral("/quorvel");
    QVERIFY(QFile::link(real.path(), data));
    QVERIFY(MakePrivateFolder(data));
    QCOMPARE(modeOf(real.path()), mode_t(0700));
    SettingsStore store;
    QCOMPARE(store.open(data + QStringLiteral("/settings.sqlite")),
             SettingsStore::OpenResult::Created);
    Settings settings(store);
    NameLists names(settings);
    BlackBox blackBox(settings, names, data + QStringLiteral("/blackbox"));
    QVERIFY(EnsureSupervisorAccount(settings, blackBox));
    QVERIFY(blackBox.WriteBlackBoxLine(S, A, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60,
                                       QString()));
    // Looked up through the real folder, not the link, to prove where the line landed.
    QVERIFY(QFileInfo(real.path() + QStringLiteral("/blackbox/Supervisor/") + IspFileStem(A) +
                      QStringLiteral(".log"))
                .isFile());
}

void tst_BlackBoxStories::longIspNameOfPercentSigns()
{
    CoreFixture f;
    // Percent-escaping makes three characters of each sign, so 250 of them would need 750 bytes,
    // beyond the 255 that common file systems allow for a name.
    const QString isp(250, QLatin1Char('%'));
    f.probe.up(isp);
    f.ticks(3);
    f.probe.down();
    f.ticks(1);
    // Ticks at 9:15:02, :03 and :04 count three seconds; the tick at :05 finds the link down and
    // supplies the end time.
    QCOMPARE(f.logLines(S, isp),
             QStringList{QStringLiteral("- 3/10/26   9:15:02 AM   9:15:05 AM  3 seconds. ")});
    const QString name = QFileInfo(f.blackBox.currentLogPath(S, isp)).fileName();
    QVERIFY(QFile::encodeName(name).size() <= 255);
    QVERIFY(QFile::encodeName(QFileInfo(f.blackBox.previousLogPath(S, isp)).fileName()).size() <=
            255);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, isp), 3);
    QVERIFY(f.windows.problems.isEmpty());
    // Its billing period rotates like any other's.
    f.blackBox.RotateBlackBoxes(isp);
    // The third argument selects the previous period's log, where rotation has moved the line.
    QCOMPARE(f.logLines(S, isp, true).size(), 1);
}

void tst_BlackBoxStories::longIspNamesStayApart()
{
    CoreFixture f;
    // The names take over 600 bytes in UTF-8 and differ only in their last character, so plain
    // truncation would give both the same file.
    const QString common(300, QChar(0x00E9)); // two bytes each
    const QString first = common + QLatin1Char('1');
    const QString second = common + QLatin1Char('2');
    QVERIFY(IspFileStem(first) != IspFileStem(second));
    QVERIFY(IspFileStem(first).toUtf8().size() <= IspFileStemMaxBytes);
    // A short name is never cut, and a cut one ends in what no escaped name can hold.
    QCOMPARE(IspFileStem(QStringLiteral("MyISP")), QStringLiteral("MyISP"));
    QVERIFY(IspFileStem(first).contains(QStringLiteral("%-")));
    for (const QString &isp : {first, second}) {
        f.probe.up(isp);
        f.ticks(2);
        f.probe.down();
        f.ticks(1);
    }
    // A shared log would show two lines under either name.
    QCOMPARE(f.logLines(S, first).size(), 1);
    QCOMPARE(f.logLines(S, second).size(), 1);
}

void tst_BlackBoxStories::seriesFromTheFiles()
{
    CoreFixture f(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 0)));
    f.addIsp(A);
    f.probe.up(A);
    f.ticks(120); // 23:59:00 to 00:01:00
    f.probe.down();
    f.ticks(1);
    const BillingPeriods periods = BillingPeriods::Around(1, QDate(2026, 3, 10));
    // The connection is one stretch of 120 seconds over midnight, which the series must divide
    // into 60 for each day. The reader gets a German locale although the lines are written month
    // first with AM and PM.
    const DaySeries series = LoadDaySeries(f.blackBox, SupervisorName, A, periods,
                                           LogReader(locale("de_DE"), QDate(2026, 3, 10)));
    QCOMPARE(series.seconds(QDate(2026, 3, 9)), 60);
    QCOMPARE(series.seconds(QDate(2026, 3, 10)), 60);
    // A user without logs has an empty series.
    const DaySeries none =
        LoadDaySeries(f.blackBox, QStringLiteral("Nobody"), A, periods, LogReader());
    QCOMPARE(none.total(none.first(), none.last()), 0);
}

void tst_BlackBoxStories::deletedUserStaysInTheIspTotal()
{
    CoreFixture f;
    // Ann and Bob on Alpha and Beta, today's counters; the ISPs' own totals also hold time of
    // users since deleted, and adjustments.
    f.addUser(Ann);
    f.addUser(Bob);
    f.addIsp(A);
    f.addIsp(Beta);
    for (const auto &[user, isp, time, number] :
         {std::tuple{Ann, A, 100, 2}, std::tuple{Ann, Beta, 20, 1}, std::tuple{Bob, A, 7, 3},
          std::tuple{Bob, Beta, 1000, 4}}) {
        QVERIFY(f.settings.SetDayTime(user, isp, time));
        QVERIFY(f.settings.SetDayNbConnect(user, isp, number));
    }
    // Totals are stored apart from the users' counters: those add up to 107 for Alpha and 1020 for
    // Beta, against 500 and 3000 here.
    QVERIFY(f.settings.SetTotalDayTime(A, 500));
    QVERIFY(f.settings.SetTotalDayTime(Beta, 3000));
    // Bob is deleted: his name and sections go, the ISPs' totals keep his time.
    const Result<Removal> deleted = DeleteUser(f.engine, Bob);
    QVERIFY2(deleted, qPrintable(deleted.problem()));
    QCOMPARE(deleted->what, Removal::What::Removed);
    QVERIFY(!f.settings.GetUserList()->contains(Bob));
    const Statistics::PeriodFigures day = Statistics::Compute(f.settings, Ann, Beta)[0];
    // Time comes from the ISP's total, 3000 seconds, but the number only from remaining users:
    // Ann's 1, without Bob's 4.
    QCOMPARE(texts(day.ispThisIsp), (QStringList{"000:50:00", "1", "000:50:00"}));
    // 500 + 3000 is 3500 seconds over Ann's 2 + 1 connections; the average of 1166.67 is rounded
    // to 1167, or 19:27.
    QCOMPARE(texts(day.ispAllIsps), (QStringList{"000:58:20", "3", "000:19:27"}));
    // Ann's own counters alone: 100 + 20 seconds over 3 connections, 40 seconds each.
    QCOMPARE(texts(day.userAllIsps), (QStringList{"000:02:00", "3", "000:00:40"}));
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_BlackBoxStories)
#include "tst_blackboxstories.moc"
