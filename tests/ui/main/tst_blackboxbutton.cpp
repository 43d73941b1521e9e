/*
 * Clicks the Black box button of the main window, and the one in setup, and answers the modal
 * windows that follow. Each test queues its answers on a ModalAnswerer first, because the click
 * returns only when those windows have closed. What must hold while a window is open is therefore
 * checked inside the answering step, and where the viewer is expected, a flag set near the end of
 * the step proves that it got that far. Afterwards the engine's state shows whether the visit
 * disturbed the user being timed.
 */
#include "EngineStateForTests.h"
#include "FastTimer.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"
#include "accounts/Passwords.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/setup/frmSetup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The main window's Black box button: who the viewer is for, and that looking changes nothing
// of the connection being timed.
class tst_BlackBoxButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aloneTheSupervisorOpensWithoutLogin();
    void identifyingAsAnotherUserWhileTimed();
    void refusedIdentificationOpensNothing_data();
    void refusedIdentificationOpensNothing();
    void setupShowsEveryonesBoxes();
};

namespace {
const QString Isp = QStringLiteral("Demo ISP");
const QString Sup = SupervisorName;
const QString Ann = QStringLiteral("Ann");

// Posts the click to the event loop instead of making it at once, so the answering step finishes
// its work before the window it was given starts to close.
void clickLater(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// Must run while the dialog is open, as it reads its list. The name has to match exactly one
// entry, which also makes items.first() valid. A failed check returns from this function alone,
// before the click.
void identifyAs(QWidget *w, const QString &user, const QString &password)
{
    auto *dialog = qobject_cast<frmSwitchUser *>(w);
    QVERIFY(dialog);
    QCOMPARE(dialog->use(), frmSwitchUser::Use::IdentifyOnly);
    const QList<QListWidgetItem *> items = dialog->lstUsers->findItems(user, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    dialog->lstUsers->setCurrentItem(items.first());
    dialog->txtPasswd->setText(password);
    clickLater(dialog->cmdOK);
}

// The window that opened as the Black box viewer for user, checked to be one: the choice of
// whose box to show is the Supervisor's alone. Null when it is not (the test has failed).
frmBlackbox *viewerFor(QWidget *w, const QString &user)
{
    auto *viewer = qobject_cast<frmBlackbox *>(w);
    // QVERIFY and QCOMPARE leave the enclosing function with a bare return, which a function
    // returning a pointer does not allow, so they run inside a lambda that returns nothing.
    [&] {
        QVERIFY(viewer);
        QCOMPARE(viewer->viewingUser(), user);
        QCOMPARE(viewer->lstUser->isEnabled(), user == Sup);
    }();
    // A failed check inside the lambda does not stop this function, so the outcome is read from
    // the test itself. An earlier failure in the same test gives null as well.
    return QTest::currentTestFailed() ? nullptr : viewer;
}
} // namespace

// No user is added and no password set, so there is nobody to tell the Supervisor apart from, and
// the first window to open is already the viewer.
void tst_BlackBoxButton::aloneTheSupervisorOpensWithoutLogin()
{
    UiFixture f;
    f.addIsp(Isp);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    ModalAnswerer answers;
    bool checked = false;
    answers.then([&](QWidget *w) {
        frmBlackbox *viewer = viewerFor(w, Sup);
        if (!viewer)
            return;
        // The main window is away and its button off while the viewer is open.
        QVERIFY(!f.window.isVisible());
        QVERIFY(!f.window.cmdBlackBox->isEnabled());
        QCOMPARE(f.engine.state().OpenWindowCount, 1);
        checked = true;
        clickLater(viewer->cmdOK);
    });
    // Blocks until the queued step has closed the viewer; the lines after it see the main window
    // restored.
    f.window.cmdBlackBox->click();
    QVERIFY(checked);
    QCOMPARE(answers.seen.size(), 1); // no login, nothing else
    QVERIFY(f.window.isVisible());
    QVERIFY(f.window.cmdBlackBox->isEnabled());
    QCOMPARE(f.window.focusWidget(), f.window.cmdBlackBox);
    QCOMPARE(f.engine.state().OpenWindowCount, 0);
}

void tst_BlackBoxButton::identifyingAsAnotherUserWhileTimed()
{
    UiFixture f;
    f.addIsp(Isp);
    f.addUser(Ann);
    QVERIFY(SetUserPassword(f.settings, Ann, QStringLiteral("ann-pw")));
    QVERIFY(SetUserPassword(f.settings, Sup, QStringLiteral("boss")));
    // A connection timed for the Supervisor (the login at connection answered as the Supervisor).
    f.probe.up(Isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *login = qobject_cast<frmSwitchUser *>(w);
        QVERIFY(login);
        QCOMPARE(login->use(), frmSwitchUser::Use::LoginAtConnection);
        const QList<QListWidgetItem *> items = login->lstUsers->findItems(Sup, Qt::MatchExactly);
        login->lstUsers->setCurrentItem(items.first());
        login->txtPasswd->setText(QStringLiteral("boss"));
        clickLater(login->cmdOK);
    });
    QVERIFY(timer.run(10));
    QCOMPARE(f.engine.state().CurrentUser, Sup);
    QVERIFY(f.engine.state().TimingActive);
    const qint32 dayBefore = f.pair(&Settings::GetDayTime, Sup, Isp);
    QVERIFY(dayBefore > 0);

    // Ann looks at her Black box for a while; the tick goes on meanwhile.
    answers.then([&](QWidget *w) { identifyAs(w, Ann, QStringLiteral("ann-pw")); });
    bool viewed = false;
    answers.then([&](QWidget *w) {
        frmBlackbox *viewer = viewerFor(w, Ann);
        if (!viewer)
            return;
        QCOMPARE(viewer->shownUser(), Ann);
        // Twenty more seconds pass while the viewer is open. With the ten from before they make
        // the 30 seconds that the log line ends with.
        QVERIFY(timer.run(20));
        QCOMPARE(f.engine.state().CurrentUser, Sup);
        viewed = true;
        clickLater(viewer->cmdOK);
    });
    f.window.cmdBlackBox->click();
    QVERIFY(viewed);
    // The login at connection, the identification and the viewer, in that order.
    QCOMPARE(answers.seen.size(), 3);
    QCOMPARE(f.engine.state().CurrentUser, Sup);

    // The connection was timed for the Supervisor the whole time, and ends on the Supervisor's
    // log; Ann's counters and log are untouched.
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), dayBefore + 20);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), 1);
    f.probe.down();
    // The engine learns that the line is down at a tick, so one more is needed before the log line
    // exists.
    QVERIFY(timer.run(1));
    QCOMPARE(f.logLines(Sup, Isp).size(), 1);
    QVERIFY(f.logLines(Sup, Isp).first().endsWith(QStringLiteral("30 seconds. ")));
    QCOMPARE(f.logLines(Ann, Isp), QStringList());
    QCOMPARE(f.pair(&Settings::GetDayTime, Ann, Isp), 0);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Ann, Isp), 0);
    QCOMPARE(f.probe.hangUps(), 0);
}

void tst_BlackBoxButton::refusedIdentificationOpensNothing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("wrong password") << false;
    QTest::newRow("Cancel") << true;
}

void tst_BlackBoxButton::refusedIdentificationOpensNothing()
{
    QFETCH(bool, cancel);
    UiFixture f;
    f.addIsp(Isp);
    f.addUser(Ann);
    QVERIFY(SetUserPassword(f.settings, Ann, QStringLiteral("ann-pw")));
    f.window.show();
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *dialog = qobject_cast<frmSwitchUser *>(w);
        QVERIFY(dialog);
        if (cancel) {
            clickLater(dialog->cmdAnnuler);
        } else {
            identifyAs(w, Ann, QStringLiteral("wrong"));
        }
    });
    // Queued in both rows, though Cancel leaves it unused: that row sees one window, the wrong
    // password sees two.
    answers.thenPress(QMessageBox::Ok); // "Bad password", when it comes
    const QString before = f.engine.state().CurrentUser;
    f.window.cmdBlackBox->click();
    for (const ModalAnswerer::Seen &seen : answers.seen)
        QVERIFY2(seen.className != QLatin1String("frmBlackbox"), "the viewer opened");
    QCOMPARE(answers.seen.size(), cancel ? 1 : 2);
    QCOMPARE(f.engine.state().CurrentUser, before);
    QVERIFY(f.window.isVisible());
    QVERIFY(f.window.cmdBlackBox->isEnabled());
}

// Setup opens the viewer for the Supervisor without asking who is looking, even while the engine's
// current user is Ann.
void tst_BlackBoxButton::setupShowsEveryonesBoxes()
{
    UiFixture f;
    f.addIsp(Isp);
    f.addUser(Ann);
    QVERIFY(f.blackBox.WriteBlackBoxLine(Ann, Isp, QDate(2026, 3, 9), QTime(8, 0), QTime(8, 1), 60,
                                         ""));
    // Whoever is being timed meanwhile.
    EngineStateForTests::of(f.engine).CurrentUser = Ann;
    frmSetup setup(f.engine, &f.window);
    ModalAnswerer answers;
    bool checked = false;
    answers.then([&](QWidget *w) {
        frmBlackbox *viewer = viewerFor(w, Sup);
        if (!viewer)
            return;
        QVERIFY(!setup.cmdVoir->isEnabled());
        // Choosing Ann in the list must bring up her entries, so the next check finds the line
        // written for her above: 60 seconds, shown as 1 minute and 0 second.
        viewer->lstUser->setCurrentIndex(viewer->lstUser->findText(Ann));
        QCOMPARE(viewer->items(frmBlackbox::CurrentMonthTab).first(),
                 QStringLiteral("- 3/9/26   8:00:00 AM   8:01:00 AM  1 minute and 0 second. "));
        checked = true;
        clickLater(viewer->cmdOK);
    });
    setup.cmdVoir->click();
    QVERIFY(checked);
    QVERIFY(setup.cmdVoir->isEnabled());
    QCOMPARE(f.engine.state().CurrentUser, Ann);
}

QTEST_MAIN(tst_BlackBoxButton)
#include "tst_blackboxbutton.moc"
