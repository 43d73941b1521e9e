#include "Themes.h"
#include "ui/common/Look.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

// The contrast rule and the readable text colour, on plain widgets under the palettes a
// desktop switches between. The windows' own texts are checked in tests/ui/main/tst_look.cpp.
class tst_Look : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void contrastRatio_data();
    void contrastRatio();
    void readable_data();
    void readable();
    void textColourFollowsThePalette_data();
    void textColourFollowsThePalette();
    void boxAndWhatItHoldsBothRead();

private:
    KeptPalette m_palette;
};

namespace {

const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor DarkText(230, 230, 230); // the window text of darkPalette()

// A window whose own text colour does not read on it either (a broken theme).
QPalette unreadablePalette()
{
    QPalette p = darkPalette();
    p.setColor(QPalette::WindowText, QColor(40, 40, 44));
    return p;
}

// The colour every text role of the widget has now.
QColor textOf(const QWidget *widget)
{
    const QPalette p = widget->palette();
    const QColor text = p.color(QPalette::WindowText);
    return p.color(QPalette::Text) == text && p.color(QPalette::ButtonText) == text ? text
                                                                                    : QColor();
}

} // namespace

void tst_Look::cleanup()
{
    m_palette.restore();
}

void tst_Look::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(0, 0, 128) << QColor(0, 0, 128) << 1.0;
    // Reference values of the WCAG 2 formula.
    QTest::newRow("grey 118 on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
    QTest::newRow("navy on near-black") << QColor(0, 0, 128) << QColor(32, 32, 36) << 1.01;
}

void tst_Look::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(Look::Contrast(a, b) - ratio) < 0.01,
             qPrintable(QString::number(Look::Contrast(a, b))));
    QCOMPARE(Look::Contrast(a, b), Look::Contrast(b, a));
}

void tst_Look::readable_data()
{
    QTest::addColumn<QColor>("wanted");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("paletteText");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("the colour reads") << Navy << QColor(240, 240, 240) << QColor(Qt::black) << Navy;
    QTest::newRow("the palette's text instead")
        << Navy << QColor(32, 32, 36) << DarkText << DarkText;
    QTest::newRow("neither: white on dark")
        << Navy << QColor(32, 32, 36) << QColor(40, 40, 44) << QColor(Qt::white);
    QTest::newRow("neither: black on light")
        << QColor(Qt::yellow) << QColor(Qt::white) << QColor(250, 250, 250) << QColor(Qt::black);
    // 4.5:1 exactly is enough: grey 118 on white is 4.54:1, grey 119 4.48:1.
    QTest::newRow("just enough") << QColor(118, 118, 118) << QColor(Qt::white) << QColor(Qt::black)
                                 << QColor(118, 118, 118);
    QTest::newRow("just short") << QColor(119, 119, 119) << QColor(Qt::white) << QColor(Qt::black)
                                << QColor(Qt::black);
}

void tst_Look::readable()
{
    QFETCH(QColor, wanted);
    QFETCH(QColor, background);
    QFETCH(QColor, paletteText);
    QFETCH(QColor, shown);
    QCOMPARE(Look::Readable(wanted, background, paletteText), shown);
}

void tst_Look::textColourFollowsThePalette_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("label") << QStringLiteral("label");
    QTest::newRow("check box") << QStringLiteral("check box");
    QTest::newRow("group box") << QStringLiteral("group box");
}

// Built under a light theme, then switched to a dark one, a broken one and back: the wanted
// colour where it reads, a readable one otherwise, and the wanted colour again once it reads.
void tst_Look::textColourFollowsThePalette()
{
    QFETCH(QString, kind);
    switchTheme(lightPalette());
    QWidget window;
    QWidget *widget = nullptr;
    if (kind == QLatin1String("label"))
        widget = new QLabel(QStringLiteral("Session:"), &window);
    else if (kind == QLatin1String("check box"))
        widget = new QCheckBox(QStringLiteral("Day"), &window);
    else
        widget = new QGroupBox(QStringLiteral("Select a timer"), &window);
    Look::SetTextColour(widget, Navy);
    QCOMPARE(textOf(widget), Navy);

    switchTheme(darkPalette());
    QCOMPARE(textOf(widget), DarkText);

    switchTheme(unreadablePalette());
    QCOMPARE(textOf(widget), QColor(Qt::white));

    switchTheme(lightPalette());
    QCOMPARE(textOf(widget), Navy);
}

// A group box in navy holding a check box in blue, as the reset dialog has them: each reads
// under either theme, the check box against the same window as its box.
void tst_Look::boxAndWhatItHoldsBothRead()
{
    switchTheme(lightPalette());
    QWidget window;
    auto *box = new QGroupBox(QStringLiteral("Select a timer"), &window);
    auto *check = new QCheckBox(QStringLiteral("Day"), box);
    Look::SetTextColour(box, Navy);
    Look::SetTextColour(check, Blue);
    QCOMPARE(textOf(box), Navy);
    QCOMPARE(textOf(check), Blue);

    switchTheme(darkPalette());
    QCOMPARE(textOf(box), DarkText);
    QCOMPARE(textOf(check), DarkText);
    QVERIFY(Look::Contrast(textOf(check), Look::BackgroundBehind(check)) >= Look::TextContrast);

    switchTheme(lightPalette());
    QCOMPARE(textOf(box), Navy);
    QCOMPARE(textOf(check), Blue);
}

QTEST_MAIN(tst_Look)
#include "tst_look.moc"
