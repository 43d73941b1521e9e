/*
 * Tests DialProbeLibrary, which loads the connection probe from a shared library and calls its
 * exported functions. The tests point it at the small fake libraries built beside them, at broken
 * files or at no file, and steer the fake through environment variables that it reads on each
 * call. A library that cannot be used must read as no connection with a reason in loadError(), and
 * that error must go away once a good library is in place. Loading happens at the first call and
 * not in the constructor, which several tests depend on.
 */
#include "platform/ProbeClient.h"

#include <QTemporaryDir>
#include <QtTest>

// The paths of the fake libraries come in as FAKE_..._PATH macros that expand to string literals.
class tst_ProbeClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The variables belong to the whole process. Qt Test runs this after each test and data row,
    // even a failed one, so noConnectionLeavesTextsAlone() can count on no entry being set.
    void cleanup()
    {
        qunsetenv("FAKE_PROBE_ENTRY");
        qunsetenv("FAKE_PROBE_HANGUP");
        qunsetenv("FAKE_PROBE_BYTES");
    }
    void unloadableReadsAsNoConnection_data();
    void unloadableReadsAsNoConnection();
    void loadErrorNamesTheFileAndWhy_data();
    void loadErrorNamesTheFileAndWhy();
    void repairedLibraryIsBoundAtTheNextCall_data();
    void repairedLibraryIsBoundAtTheNextCall();
    void connectionTextsComeBackExact();
    void noConnectionLeavesTextsAlone();
    void hangUpOutcome();
    void byteCounts_data();
    void byteCounts();
};

void tst_ProbeClient::unloadableReadsAsNoConnection_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/libdialprobe.so.3");
    // This file does load as a library, but neither of the two required functions is in it.
    QTest::newRow("no exports") << QStringLiteral(FAKE_NOEXPORTS_PATH);
}

void tst_ProbeClient::unloadableReadsAsNoConnection()
{
    QFETCH(QString, library);
    // With an entry set, a working fake would report a connection, so a false result below comes
    // from the library that was asked for.
    qputenv("FAKE_PROBE_ENTRY", "MyISP");
    DialProbeLibrary probe(library);
    QString entry = QStringLiteral("kept");
    QString address = QStringLiteral("kept too");
    QVERIFY(!probe.IsConnectedToInternet(entry, address));
    // The texts passed in belong to the caller and must survive a failed probe unchanged.
    QCOMPARE(entry, QStringLiteral("kept"));
    QCOMPARE(address, QStringLiteral("kept too"));
    // With no library to ask, hanging up gives 0, the same value the fake returns when no hang-up
    // answer is set.
    QCOMPARE(probe.CloseInternetConnection(), 0);
    QVERIFY(probe.loadError().contains(library));
}

// The file the person must restore, exactly as it was asked for, and the system's own reason:
// no other name the loader might have tried in its place.
void tst_ProbeClient::loadErrorNamesTheFileAndWhy_data()
{
    QTest::addColumn<QString>("broken"); // copied in place of the library; "": none there
    QTest::addColumn<QString>("error");  // %1: the library's path
    const QString reinstall = QStringLiteral("reinstall Quorvel to restore it.");
    QTest::newRow("missing file")
        << QString()
        << QStringLiteral("Couldn't load the connection probe %1: %1: cannot open shared object "
                          "file: No such file or directory. Connections are not detected; ") +
               reinstall;
    // The name with the leading colon is a marker that the test looks for; no such file is opened.
    // Five bytes of junk are written instead, less than an ELF header, hence the loader's "file
    // too short".
    QTest::newRow("not a library")
        << QStringLiteral(":/not-a-library")
        << QStringLiteral("Couldn't load the connection probe %1: %1: file too short. "
                          "Connections are not detected; ") +
               reinstall;
    // Here the system loaded the file without complaint, so the message has no system reason and
    // names the missing functions instead.
    QTest::newRow("no exports") << QStringLiteral(FAKE_NOEXPORTS_PATH)
                                << QStringLiteral(
                                       "The connection probe %1 lacks IsConnectedToInternet or "
                                       "CloseInternetConnection; ") +
                                       reinstall;
}

void tst_ProbeClient::loadErrorNamesTheFileAndWhy()
{
    QFETCH(QString, broken);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("libdialprobe.so.3"));
    // Three cases: a marker writes junk, a path is copied into place, and an empty text leaves the
    // file missing.
    if (broken.startsWith(u':')) {
        QFile junk(file);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("junk\n");
    } else if (!broken.isEmpty()) {
        QVERIFY(QFile::copy(broken, file));
    }
    DialProbeLibrary probe(file);
    QVERIFY(probe.loadError().isEmpty()); // nothing tried yet
    // The first call is what triggers the loading, and with it the error.
    QCOMPARE(probe.CloseInternetConnection(), 0);
    // arg() replaces both places of %1, so the path appears once in the program's words and once
    // in the system's.
    QCOMPARE(probe.loadError(), error.arg(file));
    QCOMPARE(probe.unavailableReason(), probe.loadError());
}

void tst_ProbeClient::repairedLibraryIsBoundAtTheNextCall_data()
{
    QTest::addColumn<QString>("broken");
    QTest::newRow("missing file") << QString();
    QTest::newRow("no exports") << QStringLiteral(FAKE_NOEXPORTS_PATH);
}

// A library installed or repaired while the program runs is bound at the next probe, and the
// failure is forgotten.
void tst_ProbeClient::repairedLibraryIsBoundAtTheNextCall()
{
    QFETCH(QString, broken);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("libdialprobe.so.3"));
    if (!broken.isEmpty())
        QVERIFY(QFile::copy(broken, file));
    qputenv("FAKE_PROBE_ENTRY", "MyISP");
    DialProbeLibrary probe(file);
    QString entry;
    QString address;
    QVERIFY(!probe.IsConnectedToInternet(entry, address));
    // A failed attempt must not be remembered as final, nor may a second one turn into a success
    // while the file is unchanged.
    QVERIFY(!probe.IsConnectedToInternet(entry, address)); // tried again, still broken
    QVERIFY(probe.loadError().contains(file));

    // QFile::copy() does not overwrite, so the broken file has to go first. In the missing-file
    // row there is nothing to remove and the false result is of no interest.
    QFile::remove(file);
    QVERIFY(QFile::copy(QStringLiteral(FAKE_PROBE_PATH), file));
    // The same object is used throughout: it has to try loading again by itself.
    QVERIFY(probe.IsConnectedToInternet(entry, address));
    QCOMPARE(entry, QStringLiteral("MyISP"));
    QVERIFY(probe.loadError().isEmpty());
}

void tst_ProbeClient::connectionTextsComeBackExact()
{
    // The accented letter takes two bytes in UTF-8, so a text read byte by byte as Latin-1 would
    // come back longer.
    qputenv("FAKE_PROBE_ENTRY", "Fournisseur é");
    DialProbeLibrary probe(QStringLiteral(FAKE_PROBE_PATH));
    QString entry;
    QString address;
    // The fake reallocates the texts it is given on each call, so the pointers handed to it must
    // be null or come from malloc. Repeating the probe shows that this holds beyond the first
    // call.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(probe.IsConnectedToInternet(entry, address));
        QCOMPARE(entry, QStringLiteral("Fournisseur é"));
        QCOMPARE(address, QStringLiteral("192.0.2.7"));
    }
    QVERIFY(probe.loadError().isEmpty());
}

void tst_ProbeClient::noConnectionLeavesTextsAlone()
{
    // Without an entry the fake returns 0 before it touches either text.
    DialProbeLibrary probe(QStringLiteral(FAKE_PROBE_PATH));
    QString entry = QStringLiteral("before");
    QString address;
    QVERIFY(!probe.IsConnectedToInternet(entry, address));
    QCOMPARE(entry, QStringLiteral("before"));
}

void tst_ProbeClient::hangUpOutcome()
{
    DialProbeLibrary probe(QStringLiteral(FAKE_PROBE_PATH));
    QCOMPARE(probe.CloseInternetConnection(), 0);
    // The fake looks the variable up at each call, so the change takes effect on a library that is
    // already loaded.
    qputenv("FAKE_PROBE_HANGUP", "1");
    QCOMPARE(probe.CloseInternetConnection(), 1);
}

void tst_ProbeClient::byteCounts_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QByteArray>("counts"); // FAKE_PROBE_BYTES; empty: unset
    QTest::addColumn<bool>("known");
    QTest::addColumn<quint64>("received");
    QTest::addColumn<quint64>("sent");
    const QString current = QStringLiteral(FAKE_PROBE_PATH);
    QTest::newRow("counts") << current << QByteArray("1234 567") << true << quint64(1234)
                            << quint64(567);
    // The first number is 2 to the 64th less 1, which would read as -1 if it passed through a
    // signed type. The second is 2 to the 32nd, which 32 bits would cut down to 0.
    QTest::newRow("beyond 32 bits")
        << current << QByteArray("18446744073709551615 4294967296") << true
        << quint64(18446744073709551615ULL) << quint64(4294967296ULL);
    // The fake has the export but returns 0, as no counts are set.
    QTest::newRow("library cannot say")
        << current << QByteArray() << false << quint64(0) << quint64(0);
    // Counts are set here, so what makes them unknown is the missing export and nothing else.
    QTest::newRow("older library without the export")
        << QStringLiteral(FAKE_OLDPROBE_PATH) << QByteArray("1234 567") << false << quint64(0)
        << quint64(0);
    QTest::newRow("no library") << QStringLiteral("/nonexistent/libdialprobe.so.3")
                                << QByteArray("1234 567") << false << quint64(0) << quint64(0);
}

// The counts come through whole, and a library that cannot give them (an older one among
// them) reads as "not available" while its probe and hang-up work as before.
void tst_ProbeClient::byteCounts()
{
    QFETCH(QString, library);
    QFETCH(QByteArray, counts);
    QFETCH(bool, known);
    QFETCH(quint64, received);
    QFETCH(quint64, sent);
    qputenv("FAKE_PROBE_ENTRY", "MyISP");
    if (!counts.isEmpty())
        qputenv("FAKE_PROBE_BYTES", counts);
    DialProbeLibrary probe(library);
    QString entry;
    QString address;
    // Derived from the path: of the rows above, just the last one names a library that cannot be
    // loaded.
    const bool loads = !library.startsWith(QStringLiteral("/nonexistent"));
    QCOMPARE(probe.IsConnectedToInternet(entry, address), loads);
    // An empty optional says that the counts are unknown, which must stay distinct from a
    // connection that moved 0 bytes.
    const std::optional<ProbeClient::LinkBytes> bytes = probe.ByteCounts();
    QCOMPARE(bytes.has_value(), known);
    if (known) {
        QCOMPARE(bytes->received, received);
        QCOMPARE(bytes->sent, sent);
    }
    if (loads) {
        // The byte-count export is optional, so a library without it must not leave an error
        // behind.
        QVERIFY(probe.loadError().isEmpty());
        QCOMPARE(entry, QStringLiteral("MyISP"));
        qputenv("FAKE_PROBE_HANGUP", "1");
        QCOMPARE(probe.CloseInternetConnection(), 1);
    }
}

QTEST_GUILESS_MAIN(tst_ProbeClient)
#include "tst_probeclient.moc"
