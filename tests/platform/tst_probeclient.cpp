#include "platform/ProbeClient.h"

#include <QtTest>

class tst_ProbeClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        qunsetenv("FAKE_PROBE_ENTRY");
        qunsetenv("FAKE_PROBE_HANGUP");
    }
    void unloadableReadsAsNoConnection_data();
    void unloadableReadsAsNoConnection();
    void connectionTextsComeBackExact();
    void noConnectionLeavesTextsAlone();
    void hangUpOutcome();
};

void tst_ProbeClient::unloadableReadsAsNoConnection_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/libdialprobe.so.3");
    QTest::newRow("no exports") << QStringLiteral(FAKE_NOEXPORTS_PATH);
}

void tst_ProbeClient::unloadableReadsAsNoConnection()
{
    QFETCH(QString, library);
    qputenv("FAKE_PROBE_ENTRY", "MyISP");
    DialProbeLibrary probe(library);
    QString entry = QStringLiteral("kept");
    QString address = QStringLiteral("kept too");
    QVERIFY(!probe.IsConnectedToInternet(entry, address));
    QCOMPARE(entry, QStringLiteral("kept"));
    QCOMPARE(address, QStringLiteral("kept too"));
    QCOMPARE(probe.CloseInternetConnection(), 0);
    QVERIFY(probe.loadError().contains(library));
}

void tst_ProbeClient::connectionTextsComeBackExact()
{
    qputenv("FAKE_PROBE_ENTRY", "Fournisseur é");
    DialProbeLibrary probe(QStringLiteral(FAKE_PROBE_PATH));
    QString entry;
    QString address;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(probe.IsConnectedToInternet(entry, address));
        QCOMPARE(entry, QStringLiteral("Fournisseur é"));
        QCOMPARE(address, QStringLiteral("192.0.2.7"));
    }
    QVERIFY(probe.loadError().isEmpty());
}

void tst_ProbeClient::noConnectionLeavesTextsAlone()
{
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
    qputenv("FAKE_PROBE_HANGUP", "1");
    QCOMPARE(probe.CloseInternetConnection(), 1);
}

QTEST_GUILESS_MAIN(tst_ProbeClient)
#include "tst_probeclient.moc"
