#include "CoreFixture.h"
#include "ui/blackbox/DaysChart.h"
#include "ui/blackbox/DaysView.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

namespace {
const QString S = SupervisorName;
const QString Isp = QStringLiteral("My, \"ISP\"");
} // namespace

class tst_DaysView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheDaysAndTheProjection();
    void keyboardChoosesADay();
    void barsInThePalettesColours_data();
    void barsInThePalettesColours();
    void noPairNoDays();
};

namespace {
// Ten hours so far in March (billing day 1), on the 10th at 09:15:02; yesterday 2 h, today 30 min.
void fill(CoreFixture &f)
{
    f.addIsp(Isp);
    f.settings.SetBillingPeriodTime(S, Isp, 36000);
    f.settings.SetMaxDayTime(S, Isp, 3 * 3600);
    f.settings.SetMaxBillingPeriodTime(S, Isp, 20 * 3600);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 2, 20), QTime(10, 0, 0),
                                         QTime(11, 0, 0), 3600, QString()));
    f.blackBox.RotateBlackBoxes(Isp);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 9), QTime(18, 0, 0),
                                         QTime(20, 0, 0), 7200, QString()));
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 10), QTime(8, 0, 0),
                                         QTime(8, 30, 0), 1800, QStringLiteral("*")));
}
} // namespace

void tst_DaysView::showsTheDaysAndTheProjection()
{
    CoreFixture f;
    fill(f);
    DaysView view(f.engine);
    view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    view.ShowPair(S, Isp);
    const DaySeries &days = view.picDays->series();
    QCOMPARE(days.first(), QDate(2026, 2, 1));
    QCOMPARE(days.last(), QDate(2026, 3, 31));
    QCOMPARE(days.seconds(QDate(2026, 2, 20)), 3600);
    QCOMPARE(days.seconds(QDate(2026, 3, 9)), 7200);
    QCOMPARE(days.seconds(QDate(2026, 3, 10)), 1800);
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 3, 10));
    QCOMPARE(view.lblDay->text(), QStringLiteral("Tue 3/10/26: 000:30:00"));
    QCOMPARE(view.lblDay->textFormat(), Qt::PlainText);
    // 36000 s in 9 days 09:15:02 (810902 s): 3836 s a day, 118908 s by March 31; 20 h met on
    // the period's 19th day.
    QCOMPARE(view.lblProjection->text(),
             QStringLiteral("This billing period so far: 010:00:00, 001:03:56 a day. At that "
                            "rate: 033:01:48 by 3/31/26. The month limit of 020:00:00 would be "
                            "reached on 3/19/26."));
    QVERIFY(view.picDays->accessibleDescription().contains(view.lblProjection->text()));
    QVERIFY(view.picDays->accessibleDescription().contains(QStringLiteral("Day limit: 003:00:00")));
    // The day limit is a line at three hours of a three-hour scale: the plot's top.
    QCOMPARE(view.picDays->scale(), 3 * 3600);
    view.resize(500, 240);
    QCOMPARE(view.picDays->limitY(), view.picDays->plotRect().top());
}

void tst_DaysView::keyboardChoosesADay()
{
    CoreFixture f;
    fill(f);
    DaysView view(f.engine);
    view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    view.ShowPair(S, Isp);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.picDays->setFocus();
    QVERIFY(view.picDays->hasFocus());
    QTest::keyClick(view.picDays, Qt::Key_Left);
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 3, 9));
    QCOMPARE(view.lblDay->text(), QStringLiteral("Mon 3/9/26: 002:00:00"));
    QVERIFY(view.picDays->accessibleDescription().contains(
        QStringLiteral("Chosen day: Mon 3/9/26: 002:00:00.")));
    QTest::keyClick(view.picDays, Qt::Key_Home);
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 2, 1));
    QTest::keyClick(view.picDays, Qt::Key_Left);
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 2, 1));
    QTest::keyClick(view.picDays, Qt::Key_End);
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 3, 31));
    // The mouse chooses too.
    const QRect bar = view.picDays->barRect(QDate(2026, 2, 20));
    QTest::mouseClick(view.picDays, Qt::LeftButton, {}, bar.center());
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 2, 20));
}

void tst_DaysView::barsInThePalettesColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void tst_DaysView::barsInThePalettesColours()
{
    QFETCH(bool, dark);
    CoreFixture f;
    fill(f);
    DaysChart chart;
    if (dark) {
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::Text, QColor(230, 230, 230));
        palette.setColor(QPalette::Highlight, QColor(60, 140, 230));
        chart.setPalette(palette);
    }
    DaySeries series(BillingPeriods::Around(1, QDate(2026, 3, 10)));
    series.addConnection(QDate(2026, 3, 9), QTime(20, 0, 0), 7200);
    series.addConnection(QDate(2026, 2, 20), QTime(20, 0, 0), 7200);
    chart.setSeries(series, -1, QDate(2026, 3, 10));
    chart.resize(600, 240);
    const QImage image = chart.grab().toImage();
    const QColor current = image.pixelColor(chart.barRect(QDate(2026, 3, 9)).center());
    const QColor previous = image.pixelColor(chart.barRect(QDate(2026, 2, 20)).center());
    // Above the axis, where an empty day has no bar.
    const QColor empty = image.pixelColor(
        QPoint(chart.barRect(QDate(2026, 3, 5)).center().x(), chart.plotRect().center().y()));
    QCOMPARE(current, chart.palette().color(QPalette::Highlight));
    QCOMPARE(empty, chart.palette().color(QPalette::Base));
    QVERIFY(previous != current && previous != empty);
    // The full day reaches the top of the two-hour scale.
    QCOMPARE(chart.barRect(QDate(2026, 3, 9)).top(), chart.plotRect().top());
    QCOMPARE(chart.limitY(), -1);
}

void tst_DaysView::noPairNoDays()
{
    CoreFixture f;
    DaysView view(f.engine);
    view.ShowPair(QString(), Isp);
    QCOMPARE(view.picDays->series().size(), 0);
    QVERIFY(!view.lblProjection->text().isEmpty());
    QVERIFY(view.lblDay->text().isEmpty());
}

QTEST_MAIN(tst_DaysView)
#include "tst_daysview.moc"
