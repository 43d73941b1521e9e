/*
 * Exports a pair's black box lines to a CSV file in the fixture's folder and compares the raw
 * bytes, then checks the message of an export that can't create its file. Both tests go through
 * LogExport::Write(), whose Outcome is true on success and otherwise carries the problem as text.
 */
#include "CoreFixture.h"
#include "ui/blackbox/LogExport.h"

#include <QtTest>

namespace {
const QString S = SupervisorName;
// In CSV a field with a comma or quotes is put in quotes and its own quotes are doubled, as the
// expected rows show.
const QString Isp = QStringLiteral("Line, \"one\"");
} // namespace

class tst_LogExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesBothPeriodsAsCsv();
    void failureSaysWhichFile();
};

void tst_LogExport::writesBothPeriodsAsCsv()
{
    CoreFixture f;
    f.addIsp(Isp);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 2, 20), QTime(10, 0, 0),
                                         QTime(11, 0, 0), 3600, QString()));
    // What was written before the rotation is exported as "previous", what comes after it as
    // "current".
    f.blackBox.RotateBlackBoxes(Isp);
    // The connection runs past midnight: 23:00 to 00:30 is 5400 s, and the exported date is the
    // day it began.
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 9), QTime(23, 0, 0),
                                         QTime(0, 30, 0), 5400, QStringLiteral("*")));
    const QString file = f.dir.path() + QStringLiteral("/out.csv");
    const Outcome written = LogExport::Write(f.engine, S, Isp, file);
    QVERIFY2(written, qPrintable(written.problem()));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = in.readAll().split('\n');
    // The header, two connections and the empty piece after the last line break.
    QCOMPARE(rows.size(), 4);
    // Only the start of the row is compared, so the columns after it are left open.
    QVERIFY2(rows.at(1).startsWith("Supervisor,\"Line, \"\"one\"\"\",previous,true,2026-02-20,"
                                   "10:00:00,11:00:00,3600,none,"),
             rows.at(1).constData());
    QVERIFY2(rows.at(2).startsWith("Supervisor,\"Line, \"\"one\"\"\",current,true,2026-03-09,"
                                   "23:00:00,00:30:00,5400,quit,*,"),
             rows.at(2).constData());
}

void tst_LogExport::failureSaysWhichFile()
{
    CoreFixture f;
    f.addIsp(Isp);
    // The folder doesn't exist, so the file can't be opened for writing.
    const QString file = f.dir.path() + QStringLiteral("/missing-folder/out.csv");
    const Outcome written = LogExport::Write(f.engine, S, Isp, file);
    QVERIFY(!written);
    const QString &error = written.problem();
    QVERIFY2(error.startsWith(QStringLiteral("Couldn't export the Black box to ")) &&
                 error.contains(QStringLiteral("missing-folder")),
             qPrintable(error));
}

QTEST_MAIN(tst_LogExport)
#include "tst_logexport.moc"
