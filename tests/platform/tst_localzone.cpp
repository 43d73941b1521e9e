/*
 * Checks that the process follows a change of the system's time zone while it runs.
 * LocalZone::Pin() ties the process to a zone file through TZ, and a LocalZone object then watches
 * that file and emits zoneReread when it has read the zone again. The tests replace the fixture's
 * file in the ways such files get replaced and look at the offset Qt reports for one fixed
 * instant. TZ belongs to the whole process, so it is cleared before and after each test; a TZ that
 * was already set must make Pin() decline.
 */
#include "platform/LocalZone.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <time.h>

// The zone pinned in TZ and read again when a fixture's zone file, the file it links to, or its
// name file changes, as the tools that set the system's zone change them.
class tst_LocalZone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void changeIsPickedUp_data();
    void changeIsPickedUp();
    void otherFilesBesideItChangeNothing();
    void personsZoneIsLeftAlone_data();
    void personsZoneIsLeftAlone();
};

namespace {

const QString Zones = QStringLiteral("/usr/share/zoneinfo/");
// Mid-November 2023: UTC+1 in Paris, UTC+9 in Tokyo.
constexpr qint64 When = 1700000000;
// Paris is an hour further ahead in summer, so this holds for the winter instant above and not for
// any date.
constexpr int Paris = 3600;
constexpr int Tokyo = 9 * 3600;

// Converts the fixed instant to local time, so the result depends on the zone in force and not on
// the day the test runs.
int offsetNow()
{
    return QDateTime::fromSecsSinceEpoch(When).offsetFromUtc();
}

// Gives an empty array when the zone is not installed, which init() takes as the sign to skip.
QByteArray zoneData(const QString &zone)
{
    QFile file(Zones + zone);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Truncating keeps the same file and replaces its contents, which the written-in-place rows depend
// on. A short write counts as failure.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

// TZ has to be unset before a test, because Pin() declines when it finds one; tzset() makes the C
// library notice the change.
void tst_LocalZone::init()
{
    if (zoneData(QStringLiteral("Europe/Paris")).isEmpty() ||
        zoneData(QStringLiteral("Asia/Tokyo")).isEmpty())
        QSKIP("tzdata's Europe/Paris and Asia/Tokyo are needed");
    ::unsetenv("TZ");
    ::tzset();
}

// Also undoes what Pin() or the test put into TZ, so that later tests do not inherit a path in a
// deleted folder.
void tst_LocalZone::cleanup()
{
    ::unsetenv("TZ");
    ::tzset();
}

// How the zone file comes to name Tokyo instead of Paris.
void tst_LocalZone::changeIsPickedUp_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("change");
    QTest::newRow("a file renamed over it") << false << "rename";
    QTest::newRow("written in place") << false << "write";
    QTest::newRow("removed, then made again") << false << "remove";
    QTest::newRow("its link pointed at another zone") << true << "relink";
    QTest::newRow("the zone it links to updated in place") << true << "write";
}

void tst_LocalZone::changeIsPickedUp()
{
    QFETCH(bool, linked);
    QFETCH(QString, change);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
    // A link points into a zone folder of the fixture's own, as /etc/localtime into zoneinfo.
    const QString linkedZone = dir.filePath(QStringLiteral("zones/Here"));
    if (linked) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("zones")));
        QVERIFY(writeFile(linkedZone, zoneData(QStringLiteral("Europe/Paris"))));
        QVERIFY(QFile::link(linkedZone, zoneFile));
    } else {
        QVERIFY(writeFile(zoneFile, zoneData(QStringLiteral("Europe/Paris"))));
    }

    // Pinning comes first: as personsZoneIsLeftAlone() shows, a LocalZone watches nothing when the
    // zone was not pinned.
    QVERIFY(LocalZone::Pin(QFile::encodeName(zoneFile)));
    LocalZone zone(QFile::encodeName(zoneFile), {QFile::encodeName(dir.filePath("timezone"))});
    QVERIFY(zone.watching());
    QCOMPARE(offsetNow(), Paris);
    // Attached after construction, so it counts the rereads caused by the changes below.
    QSignalSpy reread(&zone, &LocalZone::zoneReread);

    const QByteArray tokyo = zoneData(QStringLiteral("Asia/Tokyo"));
    if (change == QLatin1String("rename")) {
        const QString next = dir.filePath(QStringLiteral("localtime.new"));
        QVERIFY(writeFile(next, tokyo));
        // The C function replaces an existing target in one step, whereas QFile::rename() refuses
        // when the target exists.
        QVERIFY(::rename(QFile::encodeName(next), QFile::encodeName(zoneFile)) == 0);
    } else if (change == QLatin1String("write")) {
        // In the linked case the link and its folder stay untouched, so the change can be noticed
        // only by watching the file the link leads to.
        QVERIFY(writeFile(linked ? linkedZone : zoneFile, tokyo));
    } else if (change == QLatin1String("remove")) {
        // For a moment there is no file at all; the watch has to survive that and find the new
        // one.
        QVERIFY(QFile::remove(zoneFile));
        QVERIFY(writeFile(zoneFile, tokyo));
    } else {
        const QString other = dir.filePath(QStringLiteral("zones/There"));
        QVERIFY(writeFile(other, tokyo));
        const QString next = dir.filePath(QStringLiteral("localtime.new"));
        QVERIFY(QFile::link(other, next));
        // rename() moves the link itself and not its target, so localtime now leads to
        // zones/There.
        QVERIFY(::rename(QFile::encodeName(next), QFile::encodeName(zoneFile)) == 0);
    }
    // The macro keeps the event loop running while it waits, which lets the change notification
    // arrive.
    QTRY_COMPARE(offsetNow(), Tokyo);
    // One replacement can be reported as several file events, so the exact number is not fixed.
    QVERIFY(reread.count() >= 1);

    // Watched still, through the new file: a second change is picked up too.
    const QString back = dir.filePath(QStringLiteral("back"));
    QVERIFY(writeFile(back, zoneData(QStringLiteral("Europe/Paris"))));
    // In the linked rows this puts a regular file in the link's place, so the watch must also hold
    // for the name itself and not just for the link's target.
    QVERIFY(::rename(QFile::encodeName(back), QFile::encodeName(zoneFile)) == 0);
    QTRY_COMPARE(offsetNow(), Paris);
}

// Files beside the zone's that are not its own read nothing again; its name file changing reads
// the zone again.
void tst_LocalZone::otherFilesBesideItChangeNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
    QVERIFY(writeFile(zoneFile, zoneData(QStringLiteral("Europe/Paris"))));
    QVERIFY(LocalZone::Pin(QFile::encodeName(zoneFile)));
    const QString nameFile = dir.filePath(QStringLiteral("timezone"));
    // The name file does not exist yet at this point; its creation further down has to be noticed
    // too.
    LocalZone zone(QFile::encodeName(zoneFile), {QFile::encodeName(nameFile)});
    QSignalSpy reread(&zone, &LocalZone::zoneReread);

    QVERIFY(writeFile(dir.filePath(QStringLiteral("hosts")), "127.0.0.1 here\n"));
    // Keeps the event loop running for 200 ms, as an unwanted reread could not show up without it.
    QTest::qWait(200);
    QCOMPARE(reread.count(), 0);

    QVERIFY(writeFile(nameFile, "Asia/Tokyo\n"));
    QTRY_VERIFY(reread.count() >= 1);
    QCOMPARE(offsetNow(), Paris); // the zone file itself did not change
}

void tst_LocalZone::personsZoneIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::newRow("a zone's name") << QByteArray("Asia/Tokyo");
    // Set but empty differs from unset: the C library takes it as UTC, so it is a choice to be
    // respected as well.
    QTest::newRow("empty: UTC") << QByteArray("");
}

void tst_LocalZone::personsZoneIsLeftAlone()
{
    QFETCH(QByteArray, tz);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
    QVERIFY(writeFile(zoneFile, zoneData(QStringLiteral("Europe/Paris"))));
    ::setenv("TZ", tz.constData(), 1);
    ::tzset();
    // Declining means both a false result and, as the next line checks, a TZ that keeps its value.
    QVERIFY(!LocalZone::Pin(QFile::encodeName(zoneFile)));
    QCOMPARE(QByteArray(std::getenv("TZ")), tz);
    LocalZone zone(QFile::encodeName(zoneFile));
    QVERIFY(!zone.watching());
}

QTEST_GUILESS_MAIN(tst_LocalZone)
#include "tst_localzone.moc"
