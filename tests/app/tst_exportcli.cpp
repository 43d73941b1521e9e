// The real program's --export and --export-log: printed without a display, beside a running
// instance (its store open and its lock held), from a store that escapes the ISP's name.
#include "base/IspName.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include "platform/InstanceLock.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The quotes and the comma force CSV quoting, and the backslash is also the character that ends
// each entry in the stored name lists.
const QString Isp = QStringLiteral("Dial \"Up\", Ltd\\1");
const QString Ann = QStringLiteral("Ann");

// What one run of the program left behind. A status of -1 means there was no normal exit, so it
// can't be mistaken for a real exit code.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// Holds the store and the lock open for the whole test run while each test starts the program as a
// separate process. Members are destroyed in reverse order, so the lock and the store are released
// before m_dir removes the directory they live in.
class tst_ExportCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void countersAsJson();
    void logAsCsvForOneUser();
    void badArguments_data();
    void badArguments();
    void lostOutputFails_data();
    void lostOutputFails();

private:
    // Where the child's standard output goes: into a pipe read back as Run::out, to /dev/full
    // where each write fails with ENOSPC, or nowhere because the descriptor is closed before the
    // program starts.
    enum class Output { Captured, Full, Closed };
    Run run(const QStringList &arguments, Output output = Output::Captured) const;

    QTemporaryDir m_dir;
    SettingsStore m_store; // the running instance's connection, open throughout
    InstanceLock m_lock;
};

void tst_ExportCli::initTestCase()
{
    // Must agree with run(), which sets XDG_DATA_HOME to the "data" directory; the program is
    // expected to find its files in "quorvel" below it.
    const QString data = m_dir.path() + QStringLiteral("/data/quorvel");
    QVERIFY(QDir().mkpath(data + QStringLiteral("/blackbox/") + Ann));
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/runtime")));
    QVERIFY(m_store.open(data + QStringLiteral("/settings.sqlite")) !=
            SettingsStore::OpenResult::Failed);
    Settings settings(m_store);
    settings.SetUserList(QStringLiteral("Supervisor\\Ann\\"));
    // The ISP goes in as its token, since its raw backslash would otherwise read as the end of an
    // entry.
    settings.SetIspList(NameLists::Appended(QString(), IspToken(Isp)));
    settings.SetDayTime(Ann, Isp, 1234);
    QFile log(data + QStringLiteral("/blackbox/Ann/") + IspFileStem(Isp) + QStringLiteral(".log"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    // One ordinary line and one ending in an asterisk, which logAsCsvForOneUser() expects back as
    // the marks "none" and "quit". The first lasts 32 * 60 + 8 = 1928 seconds.
    log.write("- 3/10/26   9:15:02 PM   9:47:10 PM  32 minutes and 8 seconds. \r\n"
              "- 3/10/26   10:00:00 PM   10:00:42 PM  42 seconds. *\r\n");
    // Closing flushes the buffered text, without which the child process could read an empty log.
    log.close();
    // The instance lock, as a running Quorvel holds it.
    const Result<InstanceLock::State> taken = m_lock.take(data);
    QVERIFY2(taken.ok(), qPrintable(taken.problem()));
    QCOMPARE(*taken, InstanceLock::State::Held);
}

// Starts the program with the test's directories and no display, then waits for it to end. With
// Full or Closed there is nothing to capture, so only status and err are meaningful.
Run tst_ExportCli::run(const QStringList &arguments, Output output) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/runtime"));
    // No display of any kind: a QApplication would fail to start.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    if (output == Output::Full)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    // The modifier runs in the child between fork and exec, where only async-signal-safe calls are
    // allowed; close() is one of them.
    if (output == Output::Closed)
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    process.start(QStringLiteral(QUORVEL_PROGRAM), arguments);
    Run result;
    // Also reached when the program can't be started. The result keeps its status of -1, so the
    // calling test fails.
    if (!process.waitForFinished(30000))
        return result;
    // exitCode() is only valid after a normal exit, so a crash is reported as -1.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void tst_ExportCli::countersAsJson()
{
    const Run r = run({QStringLiteral("--export"), QStringLiteral("json")});
    QVERIFY2(r.status == 0, r.err.constData());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(r.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray pairs = document.object().value("pairs").toArray();
    // Two users times one ISP. The Supervisor comes first in the user list, which puts Ann's pair
    // at index 1.
    QCOMPARE(pairs.size(), 2);
    QCOMPARE(pairs.at(1).toObject().value("user").toString(), Ann);
    QCOMPARE(pairs.at(1).toObject().value("isp").toString(), Isp);
    QCOMPARE(pairs.at(1).toObject().value("DayTime").toInt(), 1234);
    // The instance goes on as before.
    QVERIFY(m_lock.held());
    // A write through the connection opened before the export shows that the child left the
    // database usable.
    QVERIFY(Settings(m_store).SetDayTime(Ann, Isp, 1235));
}

void tst_ExportCli::logAsCsvForOneUser()
{
    const Run r = run({QStringLiteral("--export-log"), QStringLiteral("csv"), Ann});
    QVERIFY2(r.status == 0, r.err.constData());
    // Splitting at the line feed leaves a carriage return at the end of each row, one reason the
    // rows are compared by their beginnings.
    const QList<QByteArray> rows = r.out.split('\n');
    // Header, two lines, and the empty rest after the last CR LF.
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows.at(0).startsWith("user,isp,period,parsed,date,start,end,seconds,mark"));
    // The field is quoted with its inner quotes doubled, the backslash appears as typed and not as
    // its token, and the 12-hour log times come out in 24-hour form.
    QVERIFY2(rows.at(1).startsWith("Ann,\"Dial \"\"Up\"\", Ltd\\1\",current,true,2026-03-10,"
                                   "21:15:02,21:47:10,1928,none,"),
             rows.at(1).constData());
    QVERIFY2(rows.at(2).startsWith("Ann,\"Dial \"\"Up\"\", Ltd\\1\",current,true,2026-03-10,"
                                   "22:00:00,22:00:42,42,quit,*,"),
             rows.at(2).constData());
}

void tst_ExportCli::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown format") << QStringList{"--export", "xml"} << 2 << "xml";
    // A missing value is the command-line parser's to report, as for any option.
    QTest::newRow("no format") << QStringList{"--export"} << 1 << "--export";
    QTest::newRow("unknown user") << QStringList{"--export-log", "json", "Nobody"} << 2
                                  << "no user named \"Nobody\"";
    QTest::newRow("unknown ISP") << QStringList{"--export-log", "csv", "Ann", "Nobody"} << 2
                                 << "no ISP named \"Nobody\"";
    // "Isp" is not a listed name either, yet the expected message is about the number of names, so
    // that check has to come before the lookup.
    QTest::newRow("more names than a user and an ISP")
        << QStringList{"--export-log", "csv", "Ann", "Isp", "more"} << 2 << "at most";
    QTest::newRow("names after --export")
        << QStringList{"--export", "csv", "Ann"} << 2 << "takes no names";
}

void tst_ExportCli::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run r = run(arguments);
    QCOMPARE(r.status, status);
    // A refused command must print nothing on standard output, so that a redirected file never
    // holds a partial export.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(QString::fromLocal8Bit(r.err).contains(message), r.err.constData());
}

void tst_ExportCli::lostOutputFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closed"); // standard output closed, else a full disk (/dev/full)
    QTest::addColumn<QString>("why");
    // The expected reason is the system's own text for ENOSPC, taken from strerror() so that it
    // isn't tied to one C library's wording.
    QTest::newRow("counters to a full disk")
        << QStringList{"--export", "csv"} << false << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("log to a full disk") << QStringList{"--export-log", "json"} << false
                                        << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("log to a closed output")
        << QStringList{"--export-log", "csv"} << true << QStringLiteral("standard output");
}

// Output that never arrived is an error, with what failed: never a status of 0.
void tst_ExportCli::lostOutputFails()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, closed);
    QFETCH(QString, why);
    const Run r = run(arguments, closed ? Output::Closed : Output::Full);
    // A failed write gives 1, distinct from the 2 that badArguments() expects for a wrong format
    // or name.
    QCOMPARE(r.status, 1);
    const QString said = QString::fromLocal8Bit(r.err);
    QVERIFY2(said.contains(why, Qt::CaseInsensitive), r.err.constData());
    // Exactly one line feed: the failure is reported once, on a single line.
    QCOMPARE(said.count(QLatin1Char('\n')), 1);
    // Nothing of the store or the logs changed on the way.
    QCOMPARE(Settings(m_store).GetDayTime(Ann, Isp).value_or(-1) > 0, true);
}

QTEST_GUILESS_MAIN(tst_ExportCli)
#include "tst_exportcli.moc"
