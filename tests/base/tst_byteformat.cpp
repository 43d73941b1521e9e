/*
 * Checks that byte counts become short texts in decimal units, with three figures from a kilobyte
 * up to 999 TB and rounding that can carry into the next unit. Fixed rows pin down FormatBytes; a
 * sweep over neighbouring counts then ties it to ShowBytes, the figure behind the text. The
 * decimal sign comes from the default locale, which is set to C before the first test runs.
 */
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
    void sameFigureExactlyWhenSameText_data();
    void sameFigureExactlyWhenSameText();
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
    // 9.996 kB to two decimals would read 10.00, so the number of decimals has to be settled on
    // the rounded value, which leaves one.
    QTest::newRow("rounded up to the next digit count") << qint64(9996) << "10.0 kB";
    QTest::newRow("rounded up to hundreds") << qint64(99960) << "100 kB";
    // 999.6 kB rounds to 1000 and so moves on to MB; the row below, 999.499 kB, rounds down and
    // stays.
    QTest::newRow("rounded up to the next unit") << qint64(999600) << "1.00 MB";
    QTest::newRow("just under the next unit") << qint64(999499) << "999 kB";
    QTest::newRow("hundreds of MB") << qint64(456000000) << "456 MB";
    QTest::newRow("GB") << qint64(1234567890) << "1.23 GB";
    QTest::newRow("TB") << qint64(5) * 1000 * 1000 * 1000 * 1000 << "5.00 TB";
    QTest::newRow("past a thousand TB") << qint64(2000) * 1000 * 1000 * 1000 * 1000 << "2000 TB";
    // TB is the largest unit, so the figure grows past three digits: 9223372036854775807 / 10^12
    // is 9223372 and a small rest.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372 TB";
    QTest::newRow("negative") << qint64(-2500) << "-2.50 kB";
    // This value has no positive counterpart in qint64, so a plain negation before scaling would
    // overflow.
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
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // later tests with a decimal comma.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, QStringLiteral("1,23 GB"));
}

void tst_ByteFormat::sameFigureExactlyWhenSameText_data()
{
    QTest::addColumn<qint64>("from");
    QTest::newRow("bytes into kB") << qint64(990);
    QTest::newRow("a decimal less") << qint64(9'990);
    QTest::newRow("hundreds of kB") << qint64(99'940);
    QTest::newRow("kB into MB") << qint64(999'490);
    QTest::newRow("inside MB") << qint64(12'344'990);
    QTest::newRow("GB into TB") << qint64(999'994'999'990);
    // Runs upward from -1010 to -991, so the change from kB to bytes is checked below zero too.
    QTest::newRow("below zero") << qint64(-1'010);
}

// Each count of a run that crosses where the text changes, beside the next: their figures are
// equal exactly when their texts are, and the text made from the figure is the count's.
void tst_ByteFormat::sameFigureExactlyWhenSameText()
{
    QFETCH(qint64, from);
    const qint64 step = from > 999'000'000'000 ? 5'000 : 1;
    for (qint64 bytes = from; bytes < from + 20 * step; bytes += step) {
        const qint64 next = bytes + step;
        QCOMPARE(FormatBytes(ShowBytes(bytes)), FormatBytes(bytes));
        QVERIFY2((ShowBytes(bytes) == ShowBytes(next)) == (FormatBytes(bytes) == FormatBytes(next)),
                 qPrintable(FormatBytes(bytes) + QStringLiteral(" / ") + FormatBytes(next)));
    }
}

QTEST_GUILESS_MAIN(tst_ByteFormat)
#include "tst_byteformat.moc"
