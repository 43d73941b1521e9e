#include "base/ByteFormat.h"

#include <QLocale>
#include <QtTest>

#include <limits>

class tst_ByteFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void formatBytes_data();
    void formatBytes();
    void decimalSignOfTheLanguage();
};

void tst_ByteFormat::formatBytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "0 bytes";
    QTest::newRow("one") << qint64(1) << "1 byte";
    QTest::newRow("bytes") << qint64(512) << "512 bytes";
    QTest::newRow("largest in bytes") << qint64(999) << "999 bytes";
    QTest::newRow("a kilobyte is a thousand") << qint64(1000) << "1.00 kB";
    QTest::newRow("not 1024") << qint64(1024) << "1.02 kB";
    QTest::newRow("tens of kB") << qint64(12345) << "12.3 kB";
    QTest::newRow("rounded up to the next digit count") << qint64(9996) << "10.0 kB";
    QTest::newRow("rounded up to hundreds") << qint64(99960) << "100 kB";
    QTest::newRow("rounded up to the next unit") << qint64(999600) << "1.00 MB";
    QTest::newRow("just under the next unit") << qint64(999499) << "999 kB";
    QTest::newRow("hundreds of MB") << qint64(456000000) << "456 MB";
    QTest::newRow("GB") << qint64(1234567890) << "1.23 GB";
    QTest::newRow("TB") << qint64(5) * 1000 * 1000 * 1000 * 1000 << "5.00 TB";
    QTest::newRow("past a thousand TB") << qint64(2000) * 1000 * 1000 * 1000 * 1000 << "2000 TB";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372 TB";
    QTest::newRow("negative") << qint64(-2500) << "-2.50 kB";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372 TB";
}

void tst_ByteFormat::formatBytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(FormatBytes(bytes), text);
}

void tst_ByteFormat::decimalSignOfTheLanguage()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString text = FormatBytes(1234567890);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, QStringLiteral("1,23 GB"));
}

QTEST_GUILESS_MAIN(tst_ByteFormat)
#include "tst_byteformat.moc"
