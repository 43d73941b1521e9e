// The statistics window's Days view and the viewer's Export…, in the real windows.
#include "CoreFixture.h"
#include "ModalAnswerer.h"
#include "ui/blackbox/DaysChart.h"
#include "ui/blackbox/DaysView.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/blackbox/frmMoreStats.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

namespace {
const QString S = SupervisorName;
const QString Isp = QStringLiteral("MyISP");
const QString Other = QStringLiteral("other");

// The two ISPs get different totals, 7200 s and 60 s, so a total tells which one's days are shown.
void fill(CoreFixture &f)
{
    f.addIsp(Isp);
    f.addIsp(Other);
    f.settings.SetBillingPeriodTime(S, Isp, 36000);
    f.settings.SetMaxBillingPeriodTime(S, Isp, 20 * 3600);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 9), QTime(18, 0, 0),
                                         QTime(20, 0, 0), 7200, QString()));
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, Other, QDate(2026, 3, 8), QTime(18, 0, 0),
                                         QTime(18, 1, 0), 60, QString()));
}
} // namespace

class tst_StatsDays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void daysOnDemand();
    void exportFromTheViewer();
};

// Opens the Days view inside the statistics window, changes the ISP while it is open and closes it
// again, comparing the window's size with the one it had at first.
void tst_StatsDays::daysOnDemand()
{
    CoreFixture f;
    fill(f);
    frmMoreStats stats(f.engine, S);
    stats.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Taken before the window is shown or the days are opened, as the measure for both size checks
    // below.
    const QSize designed = stats.size();
    QVERIFY(stats.cmdDays);
    // isVisibleTo() answers for a window not shown yet; isVisible() would be false here whatever
    // the state of the frame.
    QVERIFY(!stats.fraDays->isVisibleTo(&stats));
    stats.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stats));

    stats.cmdDays->click();
    QVERIFY(stats.fraDays->isVisible());
    // In the figures' place: the window keeps its size, and so stays inside the screen.
    QCOMPARE(stats.size(), designed);
    QVERIFY(!stats.tabUser->isVisible());
    const QRect screen = stats.screen()->availableGeometry();
    QVERIFY2(screen.contains(stats.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                            .arg(stats.frameGeometry().x())
                            .arg(stats.frameGeometry().y())
                            .arg(stats.frameGeometry().width())
                            .arg(stats.frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    // Which ISP the list starts on is left open, so the expected totals are worked out from the
    // selection: 7200 and then 60, or the reverse.
    const QString first = stats.selectedIsp();
    const qint64 expected = first == Isp ? 7200 : 60;
    const DaySeries &days = stats.fraDays->picDays->series();
    // Summing from first to last takes in each day of the series, so the check doesn't depend on
    // the date of the connection.
    QCOMPARE(days.total(days.first(), days.last()), expected);

    // Another ISP: the days follow.
    stats.lstISP->setCurrentIndex(stats.lstISP->findText(first == Isp ? Other : Isp));
    const DaySeries &now = stats.fraDays->picDays->series();
    QCOMPARE(now.total(now.first(), now.last()), first == Isp ? 60 : 7200);
    QVERIFY(!stats.fraDays->lblProjection->text().isEmpty());

    // Keyboard alone: Space on the button hides the days again, and the window its size.
    stats.cmdDays->setFocus();
    // Space presses the focused button, so this takes the same way as the click that opened the
    // days.
    QTest::keyClick(stats.cmdDays, Qt::Key_Space);
    QVERIFY(!stats.fraDays->isVisible());
    QVERIFY(stats.tabUser->isVisible());
    QCOMPARE(stats.size(), designed);
}

// Drives the export through the real button and save dialog, then reads the file back.
void tst_StatsDays::exportFromTheViewer()
{
    CoreFixture f;
    fill(f);
    frmBlackbox viewer(f.engine, S);
    QVERIFY(viewer.cmdExport);
    // The export covers the ISP selected here, so the choice has to be made before the button is
    // pressed.
    viewer.lstISP->setCurrentIndex(viewer.lstISP->findText(Isp));
    QVERIFY(viewer.cmdExport->isEnabled());
    const QString file = f.dir.path() + QStringLiteral("/export.csv");
    ModalAnswerer answerer;
    // The answer is set up before the click, because the click doesn't return until the modal
    // dialog is closed.
    answerer.then([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY2(dialog, "expected the save dialog");
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, through QDialog
    });
    viewer.cmdExport->click();
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = in.readAll().split('\n');
    // The header, one connection and the empty piece after the last line break: the line of the
    // other ISP must not be in the file.
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows.at(1).startsWith("Supervisor,MyISP,current,true,2026-03-09,18:00:00,20:00:00,"
                                   "7200,none,"),
             rows.at(1).constData());
}

QTEST_MAIN(tst_StatsDays)
#include "tst_statsdays.moc"
