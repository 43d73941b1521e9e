/*
 * Checks how the lines of a connection log come back from disk, how they are joined with the
 * stored totals for the viewer, and how they are laid out for printing. Most tests put raw bytes
 * at the path the fixture's BlackBox names, set the counters in its settings, and compare what
 * BlackBoxReader returns with a literal list; two tests go through the real writer instead. The
 * functions ending in _data supply the rows, and Qt Test runs the matching test once for each.
 * Every run builds its own fixture or temporary folder, so no test depends on what another left on
 * disk.
 */
#include "BlackBoxFixture.h"
#include "blackbox/BlackBoxReader.h"

#include <QDir>
#include <QtTest>

namespace {
const QString S = SupervisorName;
const QString Isp = QStringLiteral("MyISP");
const QString Ann = QStringLiteral("Ann");

// A failed QVERIFY in a helper returns from the helper alone: the test is marked failed, yet the
// caller goes on to its next statement. The QFile closes as it goes out of scope, so the bytes
// have left its buffer before the caller reads the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
} // namespace

// Reading the logs back as the viewer shows them and as they are printed.
class tst_BlackBoxReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs readLines_data() with readLines() by name alone, so the two have to be renamed
    // together. A test without a _data partner runs once.
    void readLines_data();
    void readLines();
    void missingOrUnreadableLog();
    void writtenLinesReadBack();
    void loadBlackBox_data();
    void loadBlackBox();
    void afterRotation();
    void unsafeUserReadsNothing();
    void linksAreNotFollowed();
    void printedLines_data();
    void printedLines();
};

void tst_BlackBoxReader::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // Only the line end is taken off. The blank after "- a" belongs to the line and has to
    // survive, since the writer leaves one after the length when there is no mark.
    QTest::newRow("CR LF lines") << QByteArray("- a \r\n- b *\r\n") << QStringList{"- a ", "- b *"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("last line without line end")
        << QByteArray("- a \r\n- b") << QStringList{"- a ", "- b"};
    QTest::newRow("LF alone ends a line too")
        << QByteArray("- a\n- b\r\n") << QStringList{"- a", "- b"};
    // As LogReader reads it: the viewer shows the lines the statistics and the export count.
    QTest::newRow("CR alone ends a line too") << QByteArray("a\rb\r\n") << QStringList{"a", "b"};
    QTest::newRow("empty line kept in place")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    // The first CR ends "a", the CR LF after it counts as one end and closes an empty line, and
    // "b" has none: three lines, not four.
    QTest::newRow("a CR alone, then CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    // LF followed by CR is no pair. Each ends an empty line of its own, so two bytes give two
    // lines.
    QTest::newRow("LF, then CR alone") << QByteArray("\n\r") << QStringList{"", ""};
    // What follows the last line end counts as a line only if it holds something, so one CR LF
    // gives one empty line and not two.
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("UTF-8 names") << QByteArray("- (bad password: Zo\xc3\xab \xe6\x9d\x8e)\r\n")
                                 << QStringList{
                                        QStringLiteral("- (bad password: Zo\u00eb \u674e)")};
    // The literal is split after \xff because a hex escape takes in every hex digit that follows;
    // joined up, the b would become part of the escape.
    QTest::newRow("invalid UTF-8 is replaced, not dropped")
        << QByteArray("a\xff"
                      "b\r\nc\r\n")
        << QStringList{QStringLiteral("a\ufffdb"), "c"};
}

// complete is checked for the empty file too: reading no lines is a success there, which is what
// tells an empty log from one that could not be read.
void tst_BlackBoxReader::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.log"));
    writeFile(path, bytes);
    const LogLines read = BlackBoxReader::ReadLines(path);
    QVERIFY(read.complete);
    QCOMPARE(read.lines.toStringList(), lines);
}

void tst_BlackBoxReader::missingOrUnreadableLog()
{
    QTemporaryDir dir;
    const LogLines missing = BlackBoxReader::ReadLines(dir.filePath(QStringLiteral("none.log")));
    QVERIFY(!missing.complete);
    QVERIFY(missing.lines.isEmpty());
    // A folder where the log should be cannot be read as one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.log")));
    QVERIFY(!BlackBoxReader::ReadLines(dir.filePath(QStringLiteral("folder.log"))).complete);
    QVERIFY(!BlackBoxReader::ReadLines(QString()).complete);
}

// The ISP's name puts a non-ASCII letter into the log's path and the mark puts one into its
// content, so both have to survive the round trip. The first length follows from its times:
// 21:15:02 to 21:47:10 is 32 minutes and 8 seconds, or 1928 seconds.
void tst_BlackBoxReader::writtenLinesReadBack()
{
    BlackBoxFixture f;
    const QString isp = QStringLiteral("Caf\u00e9 Net");
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, isp, QDate(1997, 12, 19), QTime(21, 15, 2),
                                         QTime(21, 47, 10), 1928, ""));
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, isp, QDate(1997, 12, 19), QTime(22, 0, 0),
                                         QTime(22, 0, 15), 15,
                                         QStringLiteral("(bad password: Zo\u00eb)")));
    const LogLines read = BlackBoxReader::ReadLines(f.blackBox.currentLogPath(S, isp));
    QVERIFY(read.complete);
    QCOMPARE(read.lines.toStringList(),
             (QStringList{"- 12/19/97   9:15:02 PM   9:47:10 PM  32 minutes and 8 seconds. ",
                          QStringLiteral("- 12/19/97   10:00:00 PM   10:00:15 PM  15 seconds. "
                                         "(bad password: Zo\u00eb)")}));
}

// Each expected list is the log's lines, a single blank as spacer, and the total as hours, minutes
// and seconds. For 3661 seconds that is 1 hour, 1 minute and 1 second, shown as 001:01:01.
void tst_BlackBoxReader::loadBlackBox_data()
{
    QTest::addColumn<QByteArray>("current"); // "<none>": no file
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<int>("periodTotal");
    QTest::addColumn<int>("lastPeriodTotal");
    QTest::addColumn<QStringList>("currentItems");
    QTest::addColumn<QStringList>("previousItems");

    // An empty QByteArray already means a log that exists without any bytes, as in the "empty
    // logs" row, so a log that is not there needs a marker of its own.
    const QByteArray none("<none>");
    QTest::newRow("both logs") << QByteArray("- one \r\n- two *\r\n") << QByteArray("- old \r\n")
                               << 3661 << 59
                               << QStringList{"- one ", "- two *", " ", "Total time: 001:01:01"}
                               << QStringList{"- old ", " ", "Total time: 000:00:59"};
    QTest::newRow("no current log: its total, and the last month whole")
        << none << QByteArray("- old \r\n") << 10 << 20 << QStringList{" ", "Total time: 000:00:10"}
        << QStringList{"- old ", " ", "Total time: 000:00:20"};
    QTest::newRow("no previous log: its total")
        << QByteArray("- one \r\n") << none << 10 << 20
        << QStringList{"- one ", " ", "Total time: 000:00:10"}
        << QStringList{" ", "Total time: 000:00:20"};
    QTest::newRow("no log at all: the two totals")
        << none << none << 10 << 20 << QStringList{" ", "Total time: 000:00:10"}
        << QStringList{" ", "Total time: 000:00:20"};
    QTest::newRow("empty logs show the totals")
        << QByteArray() << QByteArray() << 0 << 7200 << QStringList{" ", "Total time: 000:00:00"}
        << QStringList{" ", "Total time: 002:00:00"};
    // The hours have three digits. 3600000 seconds are exactly 1000 hours and show as 000:00:00,
    // while one second less still shows in full as 999:59:59.
    QTest::newRow("a total above 999:59:59")
        << QByteArray("- one \r\n") << QByteArray() << 3600000 << 3599999
        << QStringList{"- one ", " ", "Total time: 000:00:00"}
        << QStringList{" ", "Total time: 999:59:59"};
    // The spacer starts a line of its own.
    QTest::newRow("a last line without its line end")
        << QByteArray("- one \r\n- two") << QByteArray("- old *\r") << 1 << 2
        << QStringList{"- one ", "- two", " ", "Total time: 000:00:01"}
        << QStringList{"- old *", " ", "Total time: 000:00:02"};
    // The line claims an hour but the counter holds 5 seconds, and 000:00:05 is what shows: the
    // lines are not added up.
    QTest::newRow("the total is the counter, not the lines")
        << QByteArray("- a  1 hour, 0 minute and 0 second. \r\n") << none << 5 << 0
        << QStringList{"- a  1 hour, 0 minute and 0 second. ", " ", "Total time: 000:00:05"}
        << QStringList{" ", "Total time: 000:00:00"};
}

void tst_BlackBoxReader::loadBlackBox()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, previous);
    QFETCH(int, periodTotal);
    QFETCH(int, lastPeriodTotal);
    QFETCH(QStringList, currentItems);
    QFETCH(QStringList, previousItems);
    BlackBoxFixture f;
    f.addUser(Ann);
    f.addIsp(Isp);
    if (current != "<none>")
        writeFile(f.blackBox.currentLogPath(Ann, Isp), current);
    if (previous != "<none>")
        writeFile(f.blackBox.previousLogPath(Ann, Isp), previous);
    // The totals come from these two settings, so each row can pair any total with any log, or
    // with none.
    f.settings.SetBillingPeriodTime(Ann, Isp, periodTotal);
    f.settings.SetLastBillingPeriodTime(Ann, Isp, lastPeriodTotal);
    // Another user's box on the same ISP is not mixed in.
    writeFile(f.blackBox.currentLogPath(S, Isp), "- supervisor's \r\n");

    const BlackBoxContents box = BlackBoxReader(f.blackBox, f.settings).LoadBlackBox(Ann, Isp);
    QCOMPARE(box.current.toStringList(), currentItems);
    QCOMPARE(box.previous.toStringList(), previousItems);
}

void tst_BlackBoxReader::afterRotation()
{
    BlackBoxFixture f;
    f.addIsp(Isp);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 1), QTime(10, 0), QTime(10, 0, 42),
                                         42, ""));
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 2), QTime(11, 0), QTime(11, 1), 60,
                                         "*"));
    // Taken before the rotation, because afterwards these lines are expected in the previous log
    // and the current one shows none.
    const QStringList former = f.logLines(S, Isp);
    f.blackBox.RotateBlackBoxes(Isp);
    // The test sets both totals itself, as they stand once a period has ended: 42 + 60 = 102
    // seconds move to the last period, shown below as 000:01:42, and the new one starts at 0.
    f.settings.SetLastBillingPeriodTime(S, Isp, 102);
    f.settings.SetBillingPeriodTime(S, Isp, 0);

    const BlackBoxContents box = BlackBoxReader(f.blackBox, f.settings).LoadBlackBox(S, Isp);
    QCOMPARE(box.current.toStringList(), QStringList({" ", "Total time: 000:00:00"}));
    QCOMPARE(box.previous.toStringList(), former + QStringList({" ", "Total time: 000:01:42"}));
}

// A user named "." joined to the log folder names that folder itself, so a log lying directly in
// it would pass for the user's own. The checks ask only that its line shows in neither list, not
// what shows instead.
void tst_BlackBoxReader::unsafeUserReadsNothing()
{
    BlackBoxFixture f;
    writeFile(f.dir.filePath(QStringLiteral("blackbox/MyISP.log")), "- outside \r\n");
    const BlackBoxContents box = BlackBoxReader(f.blackBox, f.settings).LoadBlackBox(".", Isp);
    QVERIFY(!box.current.toStringList().contains(QStringLiteral("- outside ")));
    QVERIFY(!box.previous.toStringList().contains(QStringLiteral("- outside ")));
}

void tst_BlackBoxReader::linksAreNotFollowed()
{
    BlackBoxFixture f;
    f.addIsp(Isp);
    f.addUser(Ann);
    const QString outside = f.dir.filePath(QStringLiteral("outside.txt"));
    writeFile(outside, "- not a log \r\n");
    // A log that is a link, and a user folder that is a link to another user's folder.
    QVERIFY(QFile::link(outside, f.blackBox.currentLogPath(S, Isp)));
    // Ann's log is written while her folder is still a real one; then the folder is renamed and a
    // link takes its place. The path to her log therefore leads to an existing file, and an empty
    // result can only come from the link being refused.
    writeFile(f.blackBox.currentLogPath(Ann, Isp), "- Ann's \r\n");
    QVERIFY(QDir(f.blackBox.folder()).rename(Ann, QStringLiteral("AnnReal")));
    QVERIFY(
        QFile::link(f.blackBox.folder() + QStringLiteral("/AnnReal"), f.blackBox.userFolder(Ann)));
    const BlackBoxReader reader(f.blackBox, f.settings);
    // Neither is read; what shows is the totals alone.
    const QStringList totalOnly{" ", "Total time: 000:00:00"};
    QCOMPARE(reader.LoadBlackBox(S, Isp).current.toStringList(), totalOnly);
    QCOMPARE(reader.LoadBlackBox(Ann, Isp).current.toStringList(), totalOnly);
}

void tst_BlackBoxReader::printedLines_data()
{
    QTest::addColumn<bool>("lastMonth");
    QTest::addColumn<QStringList>("heading");
    const QString sixteen(16, QLatin1Char(' '));
    // The last month's heading brings two empty lines with it and the current month's brings none,
    // so the notes below start two lines further down on a last month's page.
    QTest::newRow("Last month in front")
        << true << QStringList{sixteen + "Last month Black box printed on 3/10/26", "", ""};
    QTest::newRow("Current month in front")
        << false << QStringList{sixteen + "Current month Black box printed on 3/10/26"};
}

// The items are handed in ready made and come out unchanged at the end, below the column titles.
// Neither Ann nor MyISP is added to the fixture here, as the page needs just their names. The
// lists are compared whole, so every empty line counts as part of the layout.
void tst_BlackBoxReader::printedLines()
{
    QFETCH(bool, lastMonth);
    QFETCH(QStringList, heading);
    BlackBoxFixture f;
    const QString sixteen(16, QLatin1Char(' '));
    const QStringList items{"- one ", " ", "Total time: 000:00:42"};
    const QStringList lines =
        BlackBoxReader(f.blackBox, f.settings)
            .PrintedLines(lastMonth ? BlackBoxTab::LastMonth : BlackBoxTab::CurrentMonth,
                          QDate(2026, 3, 10), Ann, Isp, items);
    const QStringList expected = QStringList{sixteen + "Quorvel 3.0", ""} + heading +
                                 QStringList{sixteen + "An * means that Quorvel has been",
                                             sixteen + "stopped during this connection.",
                                             "",
                                             "",
                                             "User: Ann  ISP: MyISP",
                                             "",
                                             "",
                                             "   Date       Start        End        Length"} +
                                 items;
    QCOMPARE(lines, expected);
}

QTEST_GUILESS_MAIN(tst_BlackBoxReader)
#include "tst_blackboxreader.moc"
