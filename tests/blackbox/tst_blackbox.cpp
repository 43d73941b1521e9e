/*
 * Exercises a log of connections kept per user and ISP: the wording of a line, appending it,
 * retrying one that failed, keeping odd names inside the user's folder, and rotating the current
 * log into the previous one. The test functions each build a BlackBoxFixture of their own, so they
 * don't rely on what another left in it. Most results are judged from the files on disk as well as
 * from what the calls return. A user's folder has to exist before a line can be written there.
 */
#include "BlackBoxFixture.h"

#include <QDir>
#include <QtTest>

namespace {
const QString S = SupervisorName;
const QString Isp = QStringLiteral("MyISP");

// The text "<absent>" keeps a file that can't be opened apart from an empty one, so a match with
// QByteArray() also shows that the file exists. Opening without Text mode leaves CR LF as stored.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// Replaces whatever the file held. QVERIFY returns from this helper alone, so after a failed open
// the failure is recorded but the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
} // namespace

class tst_BlackBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void line_data();
    void line();
    void lineIsAppendedWithCrLf();
    void missingUserFolderLosesTheLine();
    void keptLineIsRetriedWithItsReason();
    void ispNamesStayInsideTheUserFolder_data();
    void ispNamesStayInsideTheUserFolder();
    void unsafeUserNamesWriteNothing_data();
    void unsafeUserNamesWriteNothing();
    void rotation();
    void rotateTwiceLeavesBothEmpty();
    void rotationOfAUserWithoutLog();
    void failedCopyKeepsTheCurrentLines();
    void filesArePrivate();
};

void tst_BlackBox::line_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("line");
    // 21:15:02 to 21:47:10 is 1928 seconds, or 32 * 60 + 8. An empty mark still leaves the space
    // before it, so the line ends in a blank.
    QTest::newRow("ended normally")
        << QDate(1997, 12, 19) << QTime(21, 15, 2) << QTime(21, 47, 10) << 1928 << ""
        << "- 12/19/97   9:15:02 PM   9:47:10 PM  32 minutes and 8 seconds. ";
    QTest::newRow("quit") << QDate(1997, 12, 19) << QTime(9, 0, 0) << QTime(9, 0, 42) << 42 << "*"
                          << "- 12/19/97   9:00:00 AM   9:00:42 AM  42 seconds. *";
    // Start and end lie 30 seconds apart but 15 are passed, so the phrase must come from the given
    // count, not from the two times.
    QTest::newRow("bad password")
        << QDate(2026, 1, 2) << QTime(10, 0, 0) << QTime(10, 0, 30) << 15 << "(bad password: Ann)"
        << "- 1/2/26   10:00:00 AM   10:00:30 AM  15 seconds. (bad password: Ann)";
    QTest::newRow("a minute") << QDate(2026, 1, 2) << QTime(0, 0, 0) << QTime(0, 1, 0) << 60 << ""
                              << "- 1/2/26   12:00:00 AM   12:01:00 AM  1 minute and 0 second. ";
}

void tst_BlackBox::line()
{
    QFETCH(QDate, date);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(int, seconds);
    QFETCH(QString, mark);
    QFETCH(QString, line);
    BlackBoxFixture f;
    QCOMPARE(f.blackBox.Line(date, start, end, seconds, mark), line);
}

void tst_BlackBox::lineIsAppendedWithCrLf()
{
    BlackBoxFixture f;
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60, ""));
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(2, 0), QTime(2, 0, 5), 5,
                                         "*"));
    const QByteArray bytes = bytesOf(f.blackBox.currentLogPath(S, Isp));
    QCOMPARE(bytes.count("\r\n"), 2);
    QVERIFY(bytes.endsWith("5 seconds. *\r\n"));
    QVERIFY(bytes.startsWith("- 1/2/26   1:00:00"));
}

void tst_BlackBox::missingUserFolderLosesTheLine()
{
    BlackBoxFixture f;
    const QString user = QStringLiteral("NoFolder");
    QVERIFY(!f.blackBox.WriteBlackBoxLine(user, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1),
                                          60, ""));
    // Writing must fail without making the folder; that is left to CreateUserFolder.
    QVERIFY(!QFileInfo::exists(f.blackBox.userFolder(user)));
}

// A line that cannot be written is kept; each retry that still fails says why, as the failure
// handler was told, and the retry that succeeds writes it and keeps nothing.
void tst_BlackBox::keptLineIsRetriedWithItsReason()
{
    BlackBoxFixture f;
    QStringList told;
    f.blackBox.setFailureHandler([&told](const QString &why) { told.append(why); });
    const QString folder = f.blackBox.userFolder(S);
    QVERIFY(QDir(folder).removeRecursively());
    // A plain file in the folder's place makes the write fail whatever rights the test runs with;
    // taking permissions away would not stop an administrator.
    writeFile(folder, "not a folder");

    const Outcome written =
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60, "");
    QVERIFY(!written);
    QCOMPARE(told.size(), 1);
    const QString lead = QStringLiteral("Couldn't write a line of Supervisor's Black box");
    QVERIFY2(told.at(0).startsWith(lead), qPrintable(told.at(0)));
    QVERIFY2(told.at(0).contains(QDir::toNativeSeparators(folder)), qPrintable(told.at(0)));

    const Outcome stillKept = f.blackBox.RetryUnwritten();
    QVERIFY(!stillKept);
    QCOMPARE(stillKept.problem(), told.at(0));
    QCOMPARE(f.blackBox.unwrittenCount(), 1);
    // A retry tells the caller, not the handler again.
    QCOMPARE(told.size(), 1);

    QVERIFY(QFile::remove(folder));
    QVERIFY(f.blackBox.CreateUserFolder(S));
    const Outcome retried = f.blackBox.RetryUnwritten();
    QVERIFY2(retried, qPrintable(retried.problem()));
    QVERIFY(retried.problem().isEmpty());
    QCOMPARE(f.blackBox.unwrittenCount(), 0);
    // Exactly one line, with its own date and times: the two retries neither doubled it nor
    // stamped it anew.
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(S, Isp)),
             QByteArray("- 1/2/26   1:00:00 AM   1:01:00 AM  1 minute and 0 second. \r\n"));
}

void tst_BlackBox::ispNamesStayInsideTheUserFolder_data()
{
    QTest::addColumn<QString>("isp");
    QTest::newRow("slash") << "../../escape";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("dot dot") << "..";
    // Built from pieces, since a plain C string would end at the NUL and leave just "a".
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // Differs from MyISP in case alone, so the file name has to differ in more than case to stay
    // separate on a case-insensitive file system.
    QTest::newRow("case twin") << "myisp";
    QTest::newRow("leading dot") << ".MyISP";
}

void tst_BlackBox::ispNamesStayInsideTheUserFolder()
{
    QFETCH(QString, isp);
    BlackBoxFixture f;
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 1, ""));
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 2, ""));
    const QString path = f.blackBox.currentLogPath(S, isp);
    QCOMPARE(QFileInfo(path).absolutePath(),
             QFileInfo(f.blackBox.userFolder(S)).absoluteFilePath());
    QCOMPARE(f.logLines(S, isp).size(), 1);
    // The other ISP's log is its own.
    QCOMPARE(f.logLines(S, Isp).size(), 1);
    // QDir::Files without QDir::Hidden leaves hidden files out, so on Unix a log whose name began
    // with a dot would be missed and the count would be 1.
    QCOMPARE(QDir(f.blackBox.userFolder(S)).entryList(QDir::Files).size(), 2);
}

void tst_BlackBox::unsafeUserNamesWriteNothing_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("slash") << "a/../..";
    QTest::newRow("control character") << "a\nb";
    QTest::newRow("empty") << "";
}

void tst_BlackBox::unsafeUserNamesWriteNothing()
{
    QFETCH(QString, user);
    BlackBoxFixture f;
    QVERIFY(!f.blackBox.CreateUserFolder(user));
    // An unusable user name counts as success with nothing written, unlike a missing folder, which
    // is a failure.
    QVERIFY(f.blackBox.WriteBlackBoxLine(user, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60,
                                         ""));
    // Joined to the blackbox folder as they stand, ".." and "a/../.." would lead here, while "."
    // and the empty name would lead to blackbox itself, checked next.
    QVERIFY(!QFileInfo::exists(f.dir.path() + QStringLiteral("/MyISP.log")));
    QVERIFY(!QFileInfo::exists(f.dir.path() + QStringLiteral("/blackbox/MyISP.log")));
    QVERIFY(f.blackBox.currentLogPath(user, Isp).isEmpty());
}

void tst_BlackBox::rotation()
{
    BlackBoxFixture f;
    f.addUser(QStringLiteral("Ann"));
    const QString other = QStringLiteral("Other");
    // The seconds 60, 61 and 62 make the three logs differ, so a copy put under the wrong user or
    // ISP would show.
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60, ""));
    QVERIFY(f.blackBox.WriteBlackBoxLine(QStringLiteral("Ann"), Isp, QDate(2026, 1, 3), QTime(1, 0),
                                         QTime(1, 1), 61, ""));
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, other, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 62,
                                         ""));
    writeFile(f.blackBox.previousLogPath(S, Isp), "last period's\r\n");
    const QByteArray supervisorLog = bytesOf(f.blackBox.currentLogPath(S, Isp));
    const QByteArray annLog = bytesOf(f.blackBox.currentLogPath(QStringLiteral("Ann"), Isp));
    const QByteArray otherLog = bytesOf(f.blackBox.currentLogPath(S, other));

    f.blackBox.RotateBlackBoxes(Isp);

    QCOMPARE(bytesOf(f.blackBox.previousLogPath(S, Isp)), supervisorLog);
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(S, Isp)), QByteArray());
    QCOMPARE(bytesOf(f.blackBox.previousLogPath(QStringLiteral("Ann"), Isp)), annLog);
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(QStringLiteral("Ann"), Isp)), QByteArray());
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(S, other)), otherLog);
    QVERIFY(!QFileInfo::exists(f.blackBox.previousLogPath(S, other)));
}

void tst_BlackBox::rotateTwiceLeavesBothEmpty()
{
    BlackBoxFixture f;
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60, ""));
    f.blackBox.RotateBlackBoxes(Isp);
    f.blackBox.RotateBlackBoxes(Isp);
    // The first rotation brings the line to the previous log; the second puts the now empty
    // current log over it, so just one period is kept.
    QCOMPARE(bytesOf(f.blackBox.previousLogPath(S, Isp)), QByteArray());
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(S, Isp)), QByteArray());
}

void tst_BlackBox::rotationOfAUserWithoutLog()
{
    BlackBoxFixture f;
    writeFile(f.blackBox.previousLogPath(S, Isp), "stale\r\n");
    f.blackBox.RotateBlackBoxes(Isp);
    // With no current log to copy, the stale previous one is removed, so its old lines can't pass
    // for the last period's, and an empty current log is made.
    QVERIFY(!QFileInfo::exists(f.blackBox.previousLogPath(S, Isp)));
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(S, Isp)), QByteArray());
}

void tst_BlackBox::failedCopyKeepsTheCurrentLines()
{
    BlackBoxFixture f;
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60, ""));
    const QByteArray current = bytesOf(f.blackBox.currentLogPath(S, Isp));
    // A folder where the previous log should go: the copy cannot replace it.
    QVERIFY(QDir().mkpath(f.blackBox.previousLogPath(S, Isp) + QStringLiteral("/blocker")));
    // The inner blocker folder keeps the place from being cleared the way an empty folder could
    // be. The current log may be emptied only once its copy has succeeded, or these lines would be
    // lost.
    f.blackBox.RotateBlackBoxes(Isp);
    QCOMPARE(bytesOf(f.blackBox.currentLogPath(S, Isp)), current);
}

void tst_BlackBox::filesArePrivate()
{
    BlackBoxFixture f;
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 1, 2), QTime(1, 0), QTime(1, 1), 60, ""));
    const auto folder = QFileInfo(f.blackBox.userFolder(S)).permissions();
    // The mask joins several rights, so a single one being set is enough to fail. On a folder,
    // ExeOther is the right to enter it.
    QVERIFY(!(folder & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther)));
    const auto log = QFileInfo(f.blackBox.currentLogPath(S, Isp)).permissions();
    QVERIFY(!(log & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
}

QTEST_GUILESS_MAIN(tst_BlackBox)
#include "tst_blackbox.moc"
