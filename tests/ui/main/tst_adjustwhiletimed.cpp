#include "UiFixture.h"
#include "ui/limits/HmsRow.h"
#include "ui/limits/frmAjustement.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

const QString Isp = QStringLiteral("Demo ISP");

// Presses the up (or down) arrow key on a bar, as a person does once the bar has the focus.
void arrow(QScrollBar *bar, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(bar, key);
}

} // namespace

// A limits window open while the main window's own timer times a connection.
class tst_AdjustWhileTimed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void adjustmentKeepsWhatWasCountedMeanwhile_data();
    void adjustmentKeepsWhatWasCountedMeanwhile();
};

void tst_AdjustWhileTimed::adjustmentKeepsWhatWasCountedMeanwhile_data()
{
    QTest::addColumn<QString>("action");
    // What the rows add to the counters besides the connection's seconds.
    QTest::addColumn<qint32>("dayChange");
    QTest::addColumn<qint32>("periodChange");
    QTest::newRow("day ticked, untouched") << "day" << 0 << 0;
    QTest::newRow("both ticked, untouched") << "both" << 0 << 0;
    QTest::newRow("day up an hour") << "day up" << 3600 << 3600;
    QTest::newRow("month down an hour") << "month down" << 0 << -3600;
}

// Adjust is opened before a connection; the main window's timer times a connection while it
// is open; OK comes after the connection ended. The connection's seconds stay counted, and only
// what the person changed on the rows is applied.
void tst_AdjustWhileTimed::adjustmentKeepsWhatWasCountedMeanwhile()
{
    QFETCH(QString, action);
    QFETCH(qint32, dayChange);
    QFETCH(qint32, periodChange);
    const QString S = SupervisorName;
    UiFixture f;
    f.addIsp(Isp);
    f.settings.SetDayTime(S, Isp, 600);
    f.settings.SetTotalDayTime(Isp, 900);
    f.settings.SetBillingPeriodTime(S, Isp, 5000);
    f.settings.SetTotalBillingPeriodTime(Isp, 8000);

    frmAjustement dialog(f.engine, S, Isp);
    dialog.show();
    if (action != QLatin1String("month down"))
        dialog.rowJour->chk->click();
    if (action == QLatin1String("both") || action == QLatin1String("month down"))
        dialog.rowMois->chk->click();
    if (action == QLatin1String("day up"))
        arrow(dialog.rowJour->vsb[0], Qt::Key_Up);
    if (action == QLatin1String("month down"))
        arrow(dialog.rowMois->vsb[0], Qt::Key_Down);

    // One second of the fake clock at each firing of the real timer.
    QObject::connect(f.window.tmrTimer, &QTimer::timeout, &dialog, [&] { f.clock.advance(1); });
    f.window.tmrTimer->start(20);
    f.probe.up(Isp);
    QVERIFY(QTest::qWaitFor([&] { return f.engine.state().SessionSeconds >= 5; }, 10000));
    f.probe.down();
    QVERIFY(QTest::qWaitFor([&] { return !f.engine.state().ConnectionStarted; }, 10000));
    f.window.tmrTimer->stop();
    const qint32 seconds = f.engine.state().SessionSeconds;
    QCOMPARE(f.pair(&Settings::GetDayTime, S, Isp), 600 + seconds);

    dialog.cmdOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.pair(&Settings::GetDayTime, S, Isp), 600 + seconds + dayChange);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), 900 + seconds + dayChange);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, Isp), 5000 + seconds + periodChange);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, Isp), 8000 + seconds + periodChange);
}

QTEST_MAIN(tst_AdjustWhileTimed)
#include "tst_adjustwhiletimed.moc"
