// The time left before a limit in the main window's caption and the tray tooltip, and the
// notice before a limit without a notification area.
#include "UiFixture.h"

#include <QMessageBox>
#include <QtTest>

namespace {
const QString S = SupervisorName;
const QString Isp = QStringLiteral("MyISP");
} // namespace

class tst_TimeLeft : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionAndTooltip();
    void captionAfterTheLineDrops_data();
    void captionAfterTheLineDrops();
    void noticeWithoutTrayIsABoxThatDoesNotWait();
};

void tst_TimeLeft::captionAndTooltip()
{
    UiFixture f;
    f.window.AddTrayIcon(f.window.windowTitle());
    f.addIsp(Isp);
    f.settings.SetTooltip(3);
    f.settings.SetBillingPeriodTime(S, Isp, 359990000 / 100); // 999:58:20
    f.settings.SetMaxBillingPeriodTime(S, Isp, 3599999);
    f.settings.SetMaxSessionTime(S, Isp, 3600);
    f.probe.up(Isp);
    f.ticks(5);
    // The longest caption there can be: the month's counter near its top and a limit near.
    const QString expected = QStringLiteral("M: 999:58:25 - 000:01:34 left (month)");
    QCOMPARE(f.window.windowTitle(), expected);
    QCOMPARE(f.window.trayIcon()->toolTip(), expected);
    QVERIFY(f.window.trayIcon()->toolTip().size() <= 63);

    // Shown, the window's caption is the product's, with what is left after it.
    f.window.trayActivated(QSystemTrayIcon::Trigger);
    f.ticks(1);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quorvel 3.0 - 000:01:33 left (month)"));

    // The tick that sees the line gone refreshes the caption: nothing is left of the limit.
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quorvel 3.0"));
    QCOMPARE(f.window.trayIcon()->toolTip(), QStringLiteral("Quorvel 3.0"));
}

// With the window in the tray, the caption and tooltip after the line drops lose the time left at
// once, on the tick that sees the line gone.
void tst_TimeLeft::captionAfterTheLineDrops_data()
{
    QTest::addColumn<int>("tooltip");
    QTest::addColumn<QString>("whileTimed");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("session") << 1 << "S: 000:00:04 - 000:08:16 left (day)"
                             << "S: 000:00:04";
    // No ISP is current any more: the day counter of none reads 0.
    QTest::newRow("day") << 2 << "D: 000:01:44 - 000:08:16 left (day)"
                         << "D: 000:00:00";
    QTest::newRow("none") << 4 << "Quorvel 3.0 - 000:08:16 left (day)"
                          << "Quorvel 3.0";
}

void tst_TimeLeft::captionAfterTheLineDrops()
{
    QFETCH(int, tooltip);
    QFETCH(QString, whileTimed);
    QFETCH(QString, afterwards);
    UiFixture f;
    f.window.AddTrayIcon(f.window.windowTitle());
    f.addIsp(Isp);
    f.settings.SetTooltip(tooltip);
    f.settings.SetDayTime(S, Isp, 100);
    f.settings.SetMaxDayTime(S, Isp, 600);
    f.probe.up(Isp);
    f.ticks(4);
    QCOMPARE(f.window.windowTitle(), whileTimed);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.window.windowTitle(), afterwards);
    QCOMPARE(f.window.trayIcon()->toolTip(), afterwards);
}

void tst_TimeLeft::noticeWithoutTrayIsABoxThatDoesNotWait()
{
    UiFixture f;
    f.window.setTrayAvailable(false);
    f.addIsp(Isp);
    f.settings.SetMaxDayTime(S, Isp, 301);
    f.probe.up(Isp);
    f.ticks(3); // the notice comes on the first tick, and the ticks go on
    QCOMPARE(f.settings.GetDayTime(S, Isp), std::optional<qint32>(3));
    QMessageBox *box = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            box = b;
    }
    QVERIFY(box);
    QVERIFY2(box->text().startsWith(QStringLiteral("5 minutes left before today's limit")),
             qPrintable(box->text()));
    QVERIFY(!box->isModal());
    box->close();
}

QTEST_MAIN(tst_TimeLeft)
#include "tst_timeleft.moc"
