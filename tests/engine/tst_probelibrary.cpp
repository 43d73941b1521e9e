#include "EngineFixture.h"
#include "platform/ProbeClient.h"

#include <QDir>
#include <QtTest>

using Problem = EngineWindows::Problem;

namespace {
const QString S = SupervisorName;

// The engine over the real probe library loader, with the fixture's store and windows.
struct LibraryEngine
{
    DialProbeLibrary library;
    Engine engine;
    LibraryEngine(EngineFixture &f, const QString &file)
        : library(file), engine(f.settings, f.names, f.blackBox, f.clock, library)
    {
        engine.setWindows(&f.windows);
        engine.BeginStartup();
    }
    void ticks(EngineFixture &f, int n)
    {
        for (int i = 0; i < n; ++i) {
            engine.tick();
            f.clock.advance(1);
        }
    }
};

} // namespace

// The engine over the real probe library loader and the stand-in libraries of tests/platform.
class tst_ProbeLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unloadableLibraryIsToldOnceAndRetried_data();
    void unloadableLibraryIsToldOnceAndRetried();
    void twoInvalidUtf8Names();
};

void tst_ProbeLibrary::unloadableLibraryIsToldOnceAndRetried_data()
{
    QTest::addColumn<QString>("broken");
    QTest::newRow("missing file") << QString();
    QTest::newRow("no exports") << QStringLiteral(FAKE_NOEXPORTS_PATH);
}

void tst_ProbeLibrary::unloadableLibraryIsToldOnceAndRetried()
{
    QFETCH(QString, broken);
    EngineFixture f;
    qputenv("FAKE_PROBE_ENTRY", "MyISP");
    const QString file = f.dir.path() + QStringLiteral("/libdialprobe.so.3");
    if (!broken.isEmpty())
        QVERIFY(QFile::copy(broken, file));
    LibraryEngine e(f, file);
    e.ticks(f, 3);
    QCOMPARE(f.windows.problems, QList<Problem>{Problem::ProbeLibrary});
    // The loader's own words, which name the file and why (tests/platform/tst_probeclient.cpp).
    QCOMPARE(f.windows.problemTexts.value(0), e.library.loadError());
    QVERIFY2(f.windows.problemTexts.value(0).contains(file),
             qPrintable(f.windows.problemTexts.value(0)));

    // Repaired while the program runs: the next probe binds it and the line is timed.
    QFile::remove(file);
    QVERIFY(QFile::copy(QStringLiteral(FAKE_PROBE_PATH), file));
    e.ticks(f, 2);
    qunsetenv("FAKE_PROBE_ENTRY");
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QStringLiteral("MyISP")), 2);
    QCOMPARE(f.windows.problems.size(), 1);
}

// Two entry names that are different bytes, neither valid UTF-8: two ISPs.
void tst_ProbeLibrary::twoInvalidUtf8Names()
{
    EngineFixture f;
    LibraryEngine e(f, QStringLiteral(FAKE_PROBE_PATH));
    for (const QByteArray &name : {QByteArray("Caf\xe9 1"), QByteArray("Caf\xe8 1")}) {
        qputenv("FAKE_PROBE_ENTRY", name);
        e.ticks(f, 2);
        qunsetenv("FAKE_PROBE_ENTRY");
        e.ticks(f, 1);
    }
    QCOMPARE(int(f.names.CountIsps()), 2);
    const QString first = IspNameFromBytes(QByteArray("Caf\xe9 1"));
    const QString second = IspNameFromBytes(QByteArray("Caf\xe8 1"));
    QVERIFY(first != second);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, first), 2);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, second), 2);
    QCOMPARE(f.logLines(S, first).size(), 1);
    QCOMPARE(f.logLines(S, second).size(), 1);
    QCOMPARE(QDir(f.blackBox.userFolder(S)).entryList(QDir::Files).size(), 2);
}

QTEST_GUILESS_MAIN(tst_ProbeLibrary)
#include "tst_probelibrary.moc"
