// Where a notice goes on each kind of desktop: run by notice_bus.py once per set-up (a
// notification service or none; a StatusNotifierItem tray, an XEmbed one, or none), which it
// names in QUORVEL_NOTICE_SETUP. Whenever a notification service is on the bus the notice is one
// Notify call to it; without one, the tray's own balloon where an XEmbed tray shows the icon,
// else a window that does not wait.
#include "NotifyCalls.h"
#include "UiFixture.h"
#include "ui/main/DesktopNotice.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

const QString Isp = QStringLiteral("MyISP");

QList<QWidget *> balloons()
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QBalloonTip") && w->isVisible())
            found << w;
    }
    return found;
}

QList<QMessageBox *> noticeWindows()
{
    QList<QMessageBox *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            found << box;
    }
    return found;
}

} // namespace

class tst_NoticePath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void limitNoticeGoesOneWay();
};

void tst_NoticePath::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("QUORVEL_NOTICE_SETUP"))
        QSKIP("needs the private desktop of notice_bus.py (run it through ctest)");
}

void tst_NoticePath::limitNoticeGoesOneWay()
{
    const QStringList setup = qEnvironmentVariable("QUORVEL_NOTICE_SETUP").split(u',');
    const QString tray = setup.value(0);
    const bool service = setup.value(1) == QLatin1String("service");

    UiFixture f;
    f.window.AddTrayIcon(Engine::ProductCaption);
    // The notification area as the program's watcher would find it.
    const bool trayShown = tray != QLatin1String("none");
    QTRY_COMPARE_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), trayShown, 10000);
    f.window.setTrayAvailable(trayShown);

    f.addIsp(Isp);
    f.settings.SetMaxSessionTime(SupervisorName, Isp, 400);
    f.probe.up(Isp);
    f.ticks(99);
    QCOMPARE(f.window.notice(), nullptr); // no notice yet
    f.ticks(1);                           // five minutes left
    QVERIFY(f.window.notice());
    QSignalSpy sent(f.window.notice(), &DesktopNotice::sent);
    QVERIFY(sent.wait(10000));
    const auto way = sent.at(0).at(0).value<DesktopNotice::Way>();

    if (service) {
        QCOMPARE(way, DesktopNotice::Way::Service);
        const QList<QVariantList> calls = NotifyCalls::all();
        QCOMPARE(calls.size(), 1);
        // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, timeout)
        QCOMPARE(calls.at(0).at(0).toString(), QStringLiteral("Quorvel"));
        QCOMPARE(calls.at(0).at(2).toString(), QStringLiteral("quorvel"));
        QCOMPARE(calls.at(0).at(3).toString(), QStringLiteral("Quorvel: limit near"));
        QVERIFY(calls.at(0).at(7).toInt() > 0);
        QVERIFY(balloons().isEmpty());
        QVERIFY(noticeWindows().isEmpty());
    } else if (tray == QLatin1String("xembed")) {
        QCOMPARE(way, DesktopNotice::Way::Balloon);
        QTRY_COMPARE_WITH_TIMEOUT(balloons().size(), 1, 5000);
        QVERIFY(noticeWindows().isEmpty());
    } else {
        // No service, and no tray that draws a balloon of its own (none, or one that would hand
        // the balloon to the missing service): a window, which does not wait.
        QCOMPARE(way, DesktopNotice::Way::Window);
        QCOMPARE(noticeWindows().size(), 1);
        QVERIFY(!noticeWindows().at(0)->isModal());
        QVERIFY(noticeWindows().at(0)->text().contains(QStringLiteral("session limit")));
        // The tick went on meanwhile.
        const qint32 before = f.engine.state().SessionSeconds;
        f.ticks(2);
        QCOMPARE(f.engine.state().SessionSeconds, before + 2);
        for (QMessageBox *box : noticeWindows())
            box->close();
    }
    // One notice, one way: nothing else came out afterwards.
    QTest::qWait(300);
    QCOMPARE(sent.size(), 1);
    if (service)
        QCOMPARE(NotifyCalls::all().size(), 1);
}

QTEST_MAIN(tst_NoticePath)
#include "tst_noticepath.moc"
