#include "ui/main/DigitArt.h"

#include <QSet>
#include <QTest>

// The pictures are checked the way a person reads them: which of the seven bars is lit, sampled
// in the middle of each bar's bright line, and that the colours are the only ones used.
class tst_DigitArt : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void segmentsLit_data();
    void segmentsLit();
    void colonDots();
    void crispAtEveryScale_data();
    void crispAtEveryScale();
    void emptyForOutOfRange();
};

namespace {
// The middle pixel of each bar's bright line: a, b, c, d, e, f, g.
const QPoint BarCentre[7] = {{5, 2}, {9, 6}, {9, 14}, {5, 18}, {2, 14}, {2, 6}, {5, 10}};
} // namespace

void tst_DigitArt::segmentsLit_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("lit"); // bars a..g that a seven-segment display lights
    QTest::newRow("0") << 0 << "abcdef";
    QTest::newRow("1") << 1 << "bc";
    QTest::newRow("2") << 2 << "abdeg";
    QTest::newRow("3") << 3 << "abcdg";
    QTest::newRow("4") << 4 << "bcfg";
    QTest::newRow("5") << 5 << "acdfg";
    QTest::newRow("6 with its top bar") << 6 << "acdefg";
    QTest::newRow("7") << 7 << "abc";
    QTest::newRow("8") << 8 << "abcdefg";
    QTest::newRow("9 with its bottom bar") << 9 << "abcdfg";
}

void tst_DigitArt::segmentsLit()
{
    QFETCH(int, digit);
    QFETCH(QString, lit);
    const QImage image = DigitArt::DigitImage(digit);
    QCOMPARE(image.size(), QSize(12, 21));
    for (int bar = 0; bar < 7; ++bar) {
        const QChar name(u'a' + bar);
        const QColor expected = lit.contains(name) ? DigitArt::Lit : DigitArt::Background;
        QCOMPARE(image.pixelColor(BarCentre[bar]), expected);
    }
    // Unlit cells round the digit: the corners and the outer columns stay black.
    for (const QPoint p : {QPoint(0, 0), QPoint(11, 20), QPoint(0, 10), QPoint(11, 10)})
        QCOMPARE(image.pixelColor(p), DigitArt::Background);
}

void tst_DigitArt::colonDots()
{
    const QImage image = DigitArt::ColonImage();
    QCOMPARE(image.size(), QSize(7, 21));
    // Columns 3 to 5 and rows 4 to 6 and 16 to 18, counted from 1, are dark green; all else black.
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool dot = x >= 2 && x <= 4 && ((y >= 3 && y <= 5) || (y >= 15 && y <= 17));
            QCOMPARE(image.pixelColor(x, y), dot ? DigitArt::Edge : DigitArt::Background);
        }
    }
}

void tst_DigitArt::crispAtEveryScale_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("1.25x") << 1.25;
    QTest::newRow("2x") << 2.0;
    QTest::newRow("3x") << 3.0;
}

void tst_DigitArt::crispAtEveryScale()
{
    QFETCH(qreal, ratio);
    const QSet<QRgb> palette = {DigitArt::Background.rgb(), DigitArt::Lit.rgb(),
                                DigitArt::Edge.rgb()};
    for (int digit = 0; digit <= 9; ++digit) {
        const QImage image = DigitArt::DigitImage(digit, ratio);
        QCOMPARE(image.size(), (QSizeF(12, 21) * ratio).toSize());
        // No blended colour anywhere: every pixel is black, bright or dark green.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(
                    palette.contains(image.pixel(x, y) | 0xff000000u),
                    qPrintable(QStringLiteral("digit %1 pixel %2,%3").arg(digit).arg(x).arg(y)));
        // And the shape scales with it: the middle bar of an 8 is lit at the scaled position.
        if (digit == 8)
            QCOMPARE(image.pixelColor(int(5.5 * ratio), int(10.5 * ratio)), DigitArt::Lit);
    }
}

void tst_DigitArt::emptyForOutOfRange()
{
    const QImage image = DigitArt::DigitImage(10);
    for (const QPoint &p : BarCentre)
        QCOMPARE(image.pixelColor(p), DigitArt::Background);
}

QTEST_MAIN(tst_DigitArt)
#include "tst_digitart.moc"
