/*
 * Checks the chart of daily amounts and the texts that go with it, giving each test its own
 * CoreFixture for the settings, the store and a today of March 10, 2026. The usual path is to
 * store connections first, through the black box or the history, then build a DaysView on the
 * fixture's engine, name a pair with ShowPair() and read the chart's series, the labels and the
 * accessible texts. The colour test leaves the view out and paints a DaysChart by itself to
 * compare pixels. The fixture is declared before the widgets that use its engine, so it outlives
 * them.
 */
#include "CoreFixture.h"
#include "OtherConnection.h"
#include "ui/blackbox/DaysChart.h"
#include "ui/blackbox/DaysView.h"

#include <QAccessible>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

namespace {
const QString S = SupervisorName;
// The comma and the quotes go through the settings, the black box and the history with the name,
// so a name that needs escaping is used all along.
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
    void volumeFromTheHistory();
};

namespace {
// Ten hours so far in March (billing day 1), on the 10th at 09:15:02; yesterday 2 h, today 30 min.
void fill(CoreFixture &f)
{
    f.addIsp(Isp);
    // The projection starts from this counter and not from the sum of the days: the two March
    // lines below add up to 9000 s, yet the text expected later says 10 hours.
    f.settings.SetBillingPeriodTime(S, Isp, 36000);
    f.settings.SetMaxDayTime(S, Isp, 3 * 3600);
    f.settings.SetMaxBillingPeriodTime(S, Isp, 20 * 3600);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 2, 20), QTime(10, 0, 0),
                                         QTime(11, 0, 0), 3600, QString()));
    // The order matters: the rotation moves the February line to the previous period, and the
    // March lines written after it belong to the current one.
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
    // The expected texts have US dates such as 3/10/26; without a fixed locale they would vary
    // with the machine.
    view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    view.ShowPair(S, Isp);
    const DaySeries &days = view.picDays->series();
    // The series spans two whole billing periods, so it starts with the previous one and runs on
    // to March 31, past the fixture's today.
    QCOMPARE(days.first(), QDate(2026, 2, 1));
    QCOMPARE(days.last(), QDate(2026, 3, 31));
    QCOMPARE(days.seconds(QDate(2026, 2, 20)), 3600);
    QCOMPARE(days.seconds(QDate(2026, 3, 9)), 7200);
    QCOMPARE(days.seconds(QDate(2026, 3, 10)), 1800);
    // Nothing was chosen yet, so the choice starts on today.
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 3, 10));
    QCOMPARE(view.lblDay->text(), QStringLiteral("Tue 3/10/26: 000:30:00"));
    // As plain text the label shows any markup characters as they are.
    QCOMPARE(view.lblDay->textFormat(), Qt::PlainText);
    // 36000 s in 9 days 09:15:02 (810902 s): 3836 s a day, 118908 s by March 31; 20 h met on
    // the period's 19th day.
    QCOMPARE(view.lblProjection->text(),
             QStringLiteral("This billing period so far: 010:00:00, 001:03:56 a day. At that "
                            "rate: 033:01:48 by 3/31/26. The month limit of 020:00:00 would be "
                            "reached on 3/19/26."));
    // A screen reader can't see the drawing, so the description has to repeat the projection and
    // the limit.
    QVERIFY(view.picDays->accessibleDescription().contains(view.lblProjection->text()));
    QVERIFY(view.picDays->accessibleDescription().contains(QStringLiteral("Day limit: 003:00:00")));
    // The day limit is a line at three hours of a three-hour scale: the plot's top.
    QCOMPARE(view.picDays->scale(), 3 * 3600);
    view.resize(500, 240);
    // The busiest day has 7200 s, so it is the limit of 10800 s that sets the scale here.
    QCOMPARE(view.picDays->limitY(), view.picDays->plotRect().top());
}

// Walks the choice to both ends of the series: from March 10 to March 9, then to February 1, where
// one more step left stays put, then to March 31.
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
    // barRect() is in the chart's own coordinates, which is what mouseClick() expects for a
    // position.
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
    // The light row keeps the application's own palette, so the expected colours are read back
    // from the chart further down instead of being written out.
    if (dark) {
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::Text, QColor(230, 230, 230));
        palette.setColor(QPalette::Highlight, QColor(60, 140, 230));
        chart.setPalette(palette);
    }
    DaySeries series(BillingPeriods::Around(1, QDate(2026, 3, 10)));
    // Equal seconds on both days give bars of equal height, so a difference in colour comes from
    // the period alone.
    series.addConnection(QDate(2026, 3, 9), QTime(20, 0, 0), 7200);
    series.addConnection(QDate(2026, 2, 20), QTime(20, 0, 0), 7200);
    // -1 stands for no day limit: the busiest day, 7200 s, then sets the scale, and limitY()
    // answers -1 as well.
    chart.setSeries(series, -1, QDate(2026, 3, 10));
    chart.resize(600, 240);
    // grab() paints the widget without showing it. Widget positions serve as pixel positions
    // below, which holds at a device pixel ratio of 1.
    const QImage image = chart.grab().toImage();
    const QColor current = image.pixelColor(chart.barRect(QDate(2026, 3, 9)).center());
    const QColor previous = image.pixelColor(chart.barRect(QDate(2026, 2, 20)).center());
    // Above the axis, where an empty day has no bar.
    const QColor empty = image.pixelColor(
        QPoint(chart.barRect(QDate(2026, 3, 5)).center().x(), chart.plotRect().center().y()));
    QCOMPARE(current, chart.palette().color(QPalette::Highlight));
    QCOMPARE(empty, chart.palette().color(QPalette::Base));
    // The previous period has a third colour, which the test leaves open: it must only differ from
    // the highlight and from the background.
    QVERIFY(previous != current && previous != empty);
    // The full day reaches the top of the two-hour scale.
    QCOMPARE(chart.barRect(QDate(2026, 3, 9)).top(), chart.plotRect().top());
    QCOMPARE(chart.limitY(), -1);
}

// Fills the history instead of the black box, then takes one view from time to volume and back, so
// each switch must renew the labels, the limit, the scale and the accessible texts while the
// chosen day stays.
void tst_DaysView::volumeFromTheHistory()
{
    CoreFixture f;
    f.addIsp(Isp);
    // 4 GB so far in March, the month's limit 10 GB, the day's 3 GB.
    f.settings.SetBillingPeriodReceived(S, Isp, 3'000'000'000);
    f.settings.SetBillingPeriodSent(S, Isp, 1'000'000'000);
    f.settings.SetMaxDayVolume(S, Isp, 3'000'000'000);
    f.settings.SetMaxBillingPeriodVolume(S, Isp, 10'000'000'000);
    // Needed at the end, when the view is back on time and must name this limit instead of the 10
    // GB one.
    f.settings.SetMaxBillingPeriodTime(S, Isp, 20 * 3600);
    // An empty optional stays empty in the row, so bytes that are unknown remain distinct from 0
    // bytes.
    const auto row = [](QDateTime start, qint64 seconds, std::optional<qint64> received,
                        std::optional<qint64> sent) {
        HistoryRow r;
        r.user = S;
        r.isp = Isp;
        r.start = start.toSecsSinceEpoch();
        r.end = r.start + seconds;
        r.utcOffset = start.offsetFromUtc();
        r.seconds = seconds;
        r.bytesReceived = received;
        r.bytesSent = sent;
        return r;
    };
    for (const HistoryRow &r :
         {row(QDateTime(QDate(2026, 2, 20), QTime(10, 0)), 3600, 300'000'000, 200'000'000),
          row(QDateTime(QDate(2026, 3, 9), QTime(18, 0)), 7200, 1'500'000'000, 500'000'000),
          // The link did not say.
          row(QDateTime(QDate(2026, 3, 10), QTime(8, 0)), 1800, std::nullopt, std::nullopt)})
        QVERIFY(f.store.AppendHistory(r).ok());
    // The history complete since before the previous period.
    const QByteArray sql =
        "UPDATE history_coverage SET complete_since = " +
        QByteArray::number(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
    // January 1 lies before February 1, the first day shown, so the whole series falls within the
    // time for which the history is complete.
    QVERIFY(RunOnStore(f, sql.constData()));

    DaysView view(f.engine);
    view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    view.resize(500, 300);
    view.ShowPair(S, Isp);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.optTime->isChecked());
    // No black box line is written in this test, so these 30 minutes come from the history row.
    QCOMPARE(view.lblDay->text(), QStringLiteral("Tue 3/10/26: 000:30:00"));

    // Alt+V, the mnemonic, chooses the volume; the chosen day stays.
    view.activateWindow();
    // A mnemonic is a shortcut of its window and works only while that window is active.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.picDays->setFocus();
    QTest::keyClick(view.picDays, Qt::Key_V, Qt::AltModifier);
    // A button reached by its shortcut animates the click and changes state a moment later, so the
    // check has to wait.
    QTRY_VERIFY(view.optVolume->isChecked());
    QCOMPARE(view.picDays->amount(), DaysChart::Amount::Volume);
    QCOMPARE(view.picDays->selectedDay(), QDate(2026, 3, 10));
    QCOMPARE(view.lblDay->text(), QStringLiteral("Tue 3/10/26: not available"));
    // Received and sent count together: 1.5 GB + 0.5 GB here, 300 MB + 200 MB in the next line.
    QCOMPARE(view.picDays->series().bytes(QDate(2026, 3, 9)), std::optional<qint64>(2'000'000'000));
    QCOMPARE(view.picDays->series().bytes(QDate(2026, 2, 20)), std::optional<qint64>(500'000'000));
    // A day without rows is a known 0, unlike March 10, whose row carries no bytes.
    QCOMPARE(view.picDays->series().bytes(QDate(2026, 3, 8)), std::optional<qint64>(0));
    // 4 GB in 810902 s: 426 MB a day, 13.2 GB by March 31; 10 GB met on the 24th.
    QCOMPARE(view.lblProjection->text(),
             QStringLiteral("This billing period so far: 4.00 GB, 426 MB a day. At that rate: "
                            "13.2 GB by 3/31/26. The month limit of 10.0 GB would be reached on "
                            "3/24/26."));
    QCOMPARE(view.picDays->accessibleName(), QStringLiteral("Data volume per day"));
    const QString description = view.picDays->accessibleDescription();
    QVERIFY2(description.contains(QStringLiteral("Day limit: 3.00 GB.")), qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("Previous billing period from 2/1/26: 500 MB.")),
             qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("Chosen day: Tue 3/10/26: not available.")),
             qPrintable(description));
    // The day limit of 3 GB on a 5 GB scale; the 2 GB day's bar below it.
    QCOMPARE(view.picDays->scale(), qint64(5'000'000'000));
    const QRect plot = view.picDays->plotRect();
    // 3 GB of 5 GB is 0.6 of the way up, and 0.5 rounds to the nearest pixel. With a plot 201
    // pixels high, the line is 0.6 * 200 = 120 pixels above the bottom row.
    QCOMPARE(view.picDays->limitY(), plot.bottom() - int(0.6 * (plot.height() - 1) + 0.5));
    // y grows downwards, so the lower bar has the larger top.
    QVERIFY(view.picDays->barRect(QDate(2026, 3, 9)).top() > view.picDays->limitY());
    // A day not known has no bar, drawn as an empty day.
    const QImage image = view.picDays->grab().toImage();
    const QRect unknown = view.picDays->barRect(QDate(2026, 3, 10));
    QCOMPARE(image.pixelColor(QPoint(unknown.center().x(), plot.bottom() - 2)),
             view.picDays->palette().color(QPalette::Base));
    QCOMPARE(image.pixelColor(view.picDays->barRect(QDate(2026, 3, 9)).center()),
             view.picDays->palette().color(QPalette::Highlight));

    QTest::keyClick(view.picDays, Qt::Key_Left);
    QCOMPARE(view.lblDay->text(), QStringLiteral("Mon 3/9/26: 2.00 GB"));

    // Back to the time: its limit and its texts again.
    QTest::keyClick(view.picDays, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(view.optTime->isChecked());
    // The day chosen under volume is still the chosen one under time.
    QCOMPARE(view.lblDay->text(), QStringLiteral("Mon 3/9/26: 002:00:00"));
    QVERIFY(view.lblProjection->text().contains(QStringLiteral("The month limit is 020:00:00")));
    QCOMPARE(view.picDays->accessibleName(), QStringLiteral("Connection time per day"));

    // Tab in reading order: the choice, then the chart.
    view.optTime->setFocus();
    // Only the checked radio button of an exclusive group is a Tab stop, so a single Tab passes
    // optVolume by.
    QTest::keyClick(view.optTime, Qt::Key_Tab);
    QVERIFY(view.picDays->hasFocus());
}

void tst_DaysView::noPairNoDays()
{
    CoreFixture f;
    DaysView view(f.engine);
    // An empty user makes no pair: the series then has no days at all, not days of 0 s, and only
    // the projection label still has a text.
    view.ShowPair(QString(), Isp);
    QCOMPARE(view.picDays->series().size(), 0);
    QVERIFY(!view.lblProjection->text().isEmpty());
    QVERIFY(view.lblDay->text().isEmpty());
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(tst_DaysView)
#include "tst_daysview.moc"
