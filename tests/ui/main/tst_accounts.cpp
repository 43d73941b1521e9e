/*
 * Drives the main window, its timer and its modal account dialogs together, then checks what was
 * stored, logged and shown. Each test builds a UiFixture, in most cases seeds users, and queues
 * steps on a ModalAnswerer before making the call that opens a dialog, because that call blocks
 * until the dialog is closed. The queued steps run inside the nested event loop, in queue order,
 * and play the person's part. The fixture's clock and probe stand for time and the line, so
 * seconds pass when a test moves them. After the blocking call returns, the test compares the
 * engine state, the counters, the log lines and the message boxes met on the way.
 */
#include "AccountWindows.h"
#include "EngineStateForTests.h"
#include "FastTimer.h"
#include "ModalAnswerer.h"
#include "OtherConnection.h"
#include "RefusalCounters.h"
#include "ShownDigits.h"
#include "UiFixture.h"
#include "accounts/Login.h"
#include "accounts/Passwords.h"
#include "ui/accounts/frmAddUser.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/common/Messages.h"

#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

using namespace AccountWindows;

// The account windows driven as a person would: the login at connection and its refusals, the
// identification, the password change and the quit with its Supervisor prompt.
class tst_UiAccounts : public QObject
{
    Q_OBJECT
public:
    // How the person leaves a dialog. TimeoutAfterOk presses OK like Ok does, but also fires the
    // time-out later, while the resulting message is still open.
    enum class Action { Ok, Cancel, Escape, Timeout, TimeoutAfterOk };
    // Makes the enumerator names known to the meta-object system; Action is also used as the type
    // of a test-data column.
    Q_ENUM(Action)

private Q_SLOTS:
    // Qt Test pairs a slot with its rows by name: the slot ending in _data runs first, and the
    // test then runs once for each row. Renaming one of a pair without the other breaks the link.
    void loginAtConnection_data();
    void loginAtConnection();
    void identifyOnly_data();
    void identifyOnly();
    void identifyShowsFiguresOfAnUntimedConnection();
    void loginAtConnectionWhileIdentifying_data();
    void loginAtConnectionWhileIdentifying();
    void passwordChangeWithOneUser();
    void passwordChangeRetriesUntilBothAgree();
    void passwordChangeCancelled_data();
    void passwordChangeCancelled();
    void passwordChangeNotStored();
    void quitAsksTheSupervisor_data();
    void quitAsksTheSupervisor();
    void sessionEndNeverAsks();
    void blackBoxButtonIdentifiesFirst_data();
    void blackBoxButtonIdentifiesFirst();
};

namespace {

const QString Sup = SupervisorName;

// Clicks once the answer has returned, so that a message box the click opens is answered in
// its own turn.
void clickLater(QAbstractButton *button)
{
    // The queued call is delivered by the dialog's own event loop after the current step has
    // unwound. If the button is destroyed before that, Qt drops the call.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// Triggers the handlers of the login time-out without waiting for it. The signal is invoked
// whether or not the timer is active, which is what lets the tests show that a late or unexpected
// firing has no effect.
void fireTimeoutLater(frmSwitchUser *dialog)
{
    // timeout is a private signal of QTimer and can't be emitted from here, so it is invoked by
    // name. QVERIFY returns from this helper only; the calling step carries on after a failure.
    QVERIFY(QMetaObject::invokeMethod(dialog->tmrTimeout, "timeout", Qt::QueuedConnection));
}

} // namespace

void tst_UiAccounts::loginAtConnection_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Action>("action");
    // Seconds of simulated time between the login opening and the person's answer.
    QTest::addColumn<int>("waited");
    // Makes the probe keep the line up when it is told to hang up.
    QTest::addColumn<bool>("refuseHangUp");
    QTest::addColumn<QString>("loggedIn"); // NoUserName: refused
    // The text that closes the log line of a refused login; empty when the login succeeds.
    QTest::addColumn<QString>("mark");
    // The message boxes expected after the login window, in the order they open.
    QTest::addColumn<QStringList>("boxes");

    // A wrong password gives two boxes in a row, this one and then badClosing. Cancelling and
    // timing out give just their own closing box.
    const QString bad =
        Box(QStringLiteral("Error"), QStringLiteral("Bad password"), QMessageBox::Critical);
    const QString badClosing =
        Box(QStringLiteral("Login"), QStringLiteral("Bad password: Closing internet connection"),
            QMessageBox::Information);
    const QString abortClosing =
        Box(QStringLiteral("Login"), QStringLiteral("Aborted login: Closing internet connection"),
            QMessageBox::Critical);
    const QString timeoutClosing =
        Box(QStringLiteral("Login"), QStringLiteral("Login timeout: Closing internet connection"),
            QMessageBox::Critical);
    const QString notClosed =
        Box(QStringLiteral("Error"), QStringLiteral("Couldn't close connection"),
            QMessageBox::Critical);

    // Timing starts at the tick that saw the connection, so 5 seconds at the login give alice 0 +
    // 5 + 1 = 6 seconds.
    QTest::newRow("right password")
        << Alice << "alice-pw" << Action::Ok << 5 << false << Alice << "" << QStringList();
    // The Supervisor's counters are seeded, so this row also shows that a good login adds to
    // existing figures: 100 + 2 + 1 = 103.
    QTest::newRow("Supervisor's right password")
        << Sup << "boss" << Action::Ok << 2 << false << Sup << "" << QStringList();
    QTest::newRow("empty for a user without one")
        << Bob << "" << Action::Ok << 1 << false << Bob << "" << QStringList();
    // Differs from the right password in letter case alone, so it also pins down that the
    // comparison is case-sensitive.
    QTest::newRow("wrong password") << Alice << "alice-PW" << Action::Ok << 7 << false << NoUserName
                                    << "(bad password: alice)" << QStringList{bad, badClosing};
    QTest::newRow("empty for a user with one")
        << Alice << "" << Action::Ok << 3 << false << NoUserName << "(bad password: alice)"
        << QStringList{bad, badClosing};
    // A user without a password is let in with an empty entry only; typing something is refused
    // like a wrong password.
    QTest::newRow("something for a user without one")
        << Bob << "x" << Action::Ok << 3 << false << NoUserName << "(bad password: bob)"
        << QStringList{bad, badClosing};
    // The right password is in the field, yet Cancel has to count as an aborted login and log
    // nobody in.
    QTest::newRow("Cancel") << Alice << "alice-pw" << Action::Cancel << 4 << false << NoUserName
                            << "(aborted login)" << QStringList{abortClosing};
    QTest::newRow("Escape") << Alice << "" << Action::Escape << 6 << false << NoUserName
                            << "(aborted login)" << QStringList{abortClosing};
    QTest::newRow("time-out") << Alice << "" << Action::Timeout << 30 << false << NoUserName
                              << "(login timeout)" << QStringList{timeoutClosing};
    // OK is pressed at 29 seconds, one short of the 30 in the time-out rows. The refusal already
    // decided has to stand: the mark and boxes are those of a bad password, with no time-out
    // message added.
    QTest::newRow("time-out after OK pressed")
        << Alice << "wrong" << Action::TimeoutAfterOk << 29 << false << NoUserName
        << "(bad password: alice)" << QStringList{bad, badClosing};
    // When the line stays up, one more box follows the closing message. The refusal is still
    // logged and charged as in the plain Cancel row.
    QTest::newRow("hang-up refused") << Alice << "" << Action::Cancel << 2 << true << NoUserName
                                     << "(aborted login)" << QStringList{abortClosing, notClosed};
    QTest::newRow("time-out, hang-up refused")
        << Alice << "" << Action::Timeout << 30 << true << NoUserName << "(login timeout)"
        << QStringList{timeoutClosing, notClosed};
}

void tst_UiAccounts::loginAtConnection()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(Action, action);
    QFETCH(int, waited);
    QFETCH(bool, refuseHangUp);
    QFETCH(QString, loggedIn);
    QFETCH(QString, mark);
    QFETCH(QStringList, boxes);
    // A refusal charges what its line says, however long the person took.
    const int charge = 15;

    // The main window's timer runs: its first firing moves the clock to 9:15:02 and sees the
    // connection; it fires on while the login is open.
    UiFixture f(QDateTime(QDate(2026, 3, 10), QTime(9, 15, 1)));
    // Seeding comes before the line goes up and the timer runs, since the first firing already
    // needs a login and a refusal changes the counters.
    SeedUsers(f);
    // Gives the Supervisor and the provider non-zero figures, so the checks below can tell an
    // addition from an overwrite.
    SeedRefusalCounters(f.settings, Sup, Isp);
    f.probe.refuseHangUp(refuseHangUp);
    f.probe.up(Isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    // Becomes null when the dialog is destroyed, so the steps can use it while it lives and the
    // end of the test can check that it is gone.
    QPointer<frmSwitchUser> login;
    // Runs inside the timer firing that opened the login. Capturing by reference is fine because
    // the locals outlive the blocking call at the end of the setup.
    answers.then([&](QWidget *w) {
        login = qobject_cast<frmSwitchUser *>(w);
        // A failed QVERIFY or QCOMPARE leaves this lambda only. The test is marked as failed, but
        // the method around it goes on.
        QVERIFY(login);
        QCOMPARE(login->use(), frmSwitchUser::Use::LoginAtConnection);
        Choose(login, user, password);
        // The main window's timer goes on firing under the open login, so this also checks that no
        // further tick disturbs it or opens a second one.
        QVERIFY(timer.run(waited)); // the person takes that long
        switch (action) {
        case Action::Ok:
        case Action::TimeoutAfterOk:
            clickLater(login->cmdOK);
            break;
        case Action::Cancel:
            clickLater(login->cmdAnnuler);
            break;
        case Action::Escape:
            // A real key press, so that the dialog's own handling of Escape is what gets tested.
            // It is deferred for the same reason as the clicks.
            QTimer::singleShot(0, login, [&] { QTest::keyClick(login, Qt::Key_Escape); });
            break;
        case Action::Timeout:
            fireTimeoutLater(login);
            break;
        }
    });
    // Only this row needs a step for the "Bad password" box. In the other rows no step is queued
    // for message boxes; the answerer deals with them and records them for BoxesAfter.
    if (action == Action::TimeoutAfterOk) {
        answers.then([&](QWidget *w) {
            // "Bad password" is open: the line is down already and charged what the line says,
            // and a minute with the message open changes nothing.
            QVERIFY(!f.probe.isUp());
            // Read while the message is still open: the charge is made before the person is told,
            // not after the box is answered.
            QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 100 + charge);
            QVERIFY(timer.run(60));
            // The time-out was stopped, and a firing now does nothing.
            QVERIFY(!login->tmrTimeout->isActive());
            // Posted ahead of the click, so it is delivered first, with the message still open.
            fireTimeoutLater(login);
            clickLater(qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok));
        });
    }
    // One firing is enough. The login and its boxes open from within it, so this returns once they
    // have all been answered.
    QVERIFY(timer.run(1));

    // The login has to be destroyed when it is over, not merely hidden.
    QVERIFY(!login);
    QCOMPARE(BoxesAfter(answers), boxes);
    QCOMPARE(f.engine.state().CurrentUser, loggedIn);
    const bool refused = loggedIn == NoUserName;
    // A hang-up that the probe refuses still counts as one attempt, and it isn't repeated.
    QCOMPARE(f.probe.hangUps(), refused ? 1 : 0);
    // The line stays up after a good login, or after a refused one whose hang-up failed.
    QCOMPARE(f.probe.isUp(), !refused || refuseHangUp);
    QCOMPARE(f.engine.state().TimingActive, !refused);

    if (refused) {
        // The end time shows how long the person really took, while the duration is the fixed
        // charge. With 30 seconds waited the line runs from 9:15:02 to 9:15:32 but says 15
        // seconds. In the row that keeps the message open for a minute, the end stays at 29
        // seconds.
        const QString line = f.blackBox.Line(QDate(2026, 3, 10), QTime(9, 15, 2),
                                             QTime(9, 15, 2).addSecs(waited), 15, mark);
        QCOMPARE(f.logLines(Sup, Isp), QStringList{line});
        QVERIFY(line.endsWith(QStringLiteral(" 15 seconds. ") + mark));
        // The charge goes to the Supervisor's own figures and to the provider's totals, for both
        // the day and the billing period.
        QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 100 + charge);
        QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, Sup, Isp), 1000 + charge);
        QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), 200 + charge);
        QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, Isp), 2000 + charge);
        // A refused login counts as one connection of the Supervisor: 2 seeded plus 1.
        QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), 3);
        QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, Sup, Isp), 8);
        // Whoever was chosen in the login must not pay for the refusal or get a log line.
        for (const QString &other : {Alice, Bob}) {
            QCOMPARE(f.pair(&Settings::GetDayNbConnect, other, Isp), 0);
            QCOMPARE(f.logLines(other, Isp), QStringList());
        }
    } else {
        // Timed for the user who logged in, from the tick that saw the connection.
        QCOMPARE(f.pair(&Settings::GetDayNbConnect, loggedIn, Isp), loggedIn == Sup ? 3 : 1);
        QCOMPARE(f.pair(&Settings::GetDayTime, loggedIn, Isp),
                 (loggedIn == Sup ? 100 : 0) + waited + 1);
        // Nothing is logged while the connection is up, even when the Supervisor is the one logged
        // in. The line is written by the first tick that finds the line down.
        QCOMPARE(f.logLines(Sup, Isp), QStringList());
        f.probe.down();
        f.ticks(1);
        QCOMPARE(f.logLines(loggedIn, Isp).size(), 1);
    }
}

void tst_UiAccounts::identifyOnly_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Action>("action");
    // What IdentifyUser is to return; NoUserName when the person was refused or gave up.
    QTest::addColumn<QString>("identified");
    QTest::addColumn<QStringList>("boxes");
    const QStringList bad{
        Box(QStringLiteral("Error"), QStringLiteral("Bad password"), QMessageBox::Critical)};
    QTest::newRow("right password") << Alice << "alice-pw" << Action::Ok << Alice << QStringList();
    QTest::newRow("another user") << Sup << "boss" << Action::Ok << Sup << QStringList();
    QTest::newRow("empty for a user without one")
        << Bob << "" << Action::Ok << Bob << QStringList();
    // The entry is the Supervisor's password. It doesn't open another user's account.
    QTest::newRow("wrong password") << Alice << "boss" << Action::Ok << NoUserName << bad;
    // Giving up is silent here, unlike at connection, where an aborted login brings a closing
    // message.
    QTest::newRow("Cancel") << Alice << "alice-pw" << Action::Cancel << NoUserName << QStringList();
    QTest::newRow("Escape") << Alice << "alice-pw" << Action::Escape << NoUserName << QStringList();
    // Identification has no time-out: a firing of its timer (it is never started) does nothing.
    QTest::newRow("time-out does nothing") << Bob << "" << Action::Timeout << Bob << QStringList();
}

void tst_UiAccounts::identifyOnly()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(Action, action);
    QFETCH(QString, identified);
    QFETCH(QStringList, boxes);
    UiFixture f;
    SeedUsers(f);
    SeedRefusalCounters(f.settings, Sup, Isp);
    // bob's connection is being timed meanwhile.
    f.probe.up(Isp);
    // The state is set directly, without any ticks, and held by reference, so the checks at the
    // end read the live values.
    EngineState &state = EngineStateForTests::of(f.engine);
    state.Connected = true;
    state.TimingActive = true;
    state.CurrentUser = Bob;
    state.CurrentIsp = Isp;
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *dialog = qobject_cast<frmSwitchUser *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->use(), frmSwitchUser::Use::IdentifyOnly);
        QVERIFY(!dialog->tmrTimeout->isActive());
        Choose(dialog, user, password);
        // Longer than the 30 seconds of the login's time-out rows, and still without effect on the
        // identification.
        f.clock.advance(40);
        switch (action) {
        case Action::Ok:
        case Action::TimeoutAfterOk:
            clickLater(dialog->cmdOK);
            break;
        case Action::Cancel:
            clickLater(dialog->cmdAnnuler);
            break;
        case Action::Escape:
            QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
            break;
        case Action::Timeout:
            // The firing is posted before the click. If it closed or refused the dialog, the OK
            // that follows could not return bob.
            fireTimeoutLater(dialog);
            clickLater(dialog->cmdOK);
            break;
        }
    });
    QCOMPARE(IdentifyUser(f.engine, &f.window), identified);
    QCOMPARE(BoxesAfter(answers), boxes);
    // Identifying someone else must leave the running connection alone: same user, timing on, no
    // hang-up, and the seeded figures 100, 2 and 200 unchanged.
    QCOMPARE(state.CurrentUser, Bob);
    QVERIFY(state.TimingActive);
    QCOMPARE(f.probe.hangUps(), 0);
    QVERIFY(f.probe.isUp());
    QCOMPARE(f.logLines(Sup, Isp), QStringList());
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 100);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), 2);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), 200);
}

void tst_UiAccounts::identifyShowsFiguresOfAnUntimedConnection()
{
    UiFixture f;
    SeedUsers(f);
    // 3661 seconds is 1 hour, 1 minute and 1 second, which the display below shows as 001 01 01.
    // The 7200 seconds of the billing period show as 002 00 00.
    f.settings.SetDayTime(Alice, Isp, 3600 + 60 + 1);
    f.settings.SetBillingPeriodTime(Alice, Isp, 7200);
    // A connection up that is not timed (the timing question was answered No).
    f.settings.SetAskBeforeTiming(1);
    f.probe.up(Isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::No);
    QVERIFY(timer.run(1));
    // Checks the starting point: without a connection that is up and untimed, the figures below
    // would prove nothing.
    QVERIFY(f.engine.state().Connected);
    QVERIFY(!f.engine.state().TimingActive);
    answers.then([&](QWidget *w) {
        Choose(qobject_cast<frmSwitchUser *>(w), Alice, QStringLiteral("alice-pw"));
        clickLater(qobject_cast<frmSwitchUser *>(w)->cmdOK);
    });
    // Identification is what brings alice's stored figures to the display; no tick runs after it.
    QCOMPARE(IdentifyUser(f.engine, &f.window), Alice);
    QCOMPARE(ShownDigits(f.window, 0), QStringLiteral("0000000"));
    QCOMPARE(ShownDigits(f.window, 1), QStringLiteral("0010101"));
    QCOMPARE(ShownDigits(f.window, 2), QStringLiteral("0020000"));
    // Looking at her figures doesn't make alice the user of the connection.
    QCOMPARE(f.engine.state().CurrentUser, QString());
}

void tst_UiAccounts::loginAtConnectionWhileIdentifying_data()
{
    QTest::addColumn<bool>("timeout");
    QTest::newRow("logged in while identifying") << false;
    QTest::newRow("timed out while identifying") << true;
}

// Two dialogs of the same class are open at once here, an identification and, above it, the login
// that a new connection needs. Each has to finish with its own result.
void tst_UiAccounts::loginAtConnectionWhileIdentifying()
{
    QFETCH(bool, timeout);
    UiFixture f;
    SeedUsers(f);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    QPointer<frmSwitchUser> identify;
    QPointer<frmSwitchUser> loginShown;
    answers.then([&](QWidget *w) {
        identify = qobject_cast<frmSwitchUser *>(w);
        QVERIFY(identify);
        Choose(identify, Bob, QString());
        // A connection comes up while the identification is open: the next firing needs a login.
        f.probe.up(Isp);
        // The timer is started and not waited for: the login that its firing opens has to be
        // answered by the next queued step, after this one has returned.
        timer.start(1);
    });
    answers.then([&](QWidget *w) {
        auto *login = qobject_cast<frmSwitchUser *>(w);
        QVERIFY(login);
        // Both windows are frmSwitchUser, so the type alone can't tell the login from the
        // identification below it.
        QVERIFY(login != identify);
        loginShown = login;
        QCOMPARE(login->use(), frmSwitchUser::Use::LoginAtConnection);
        QVERIFY(login->tmrTimeout->isActive());
        if (timeout) {
            f.clock.advance(30);
            // The login's own timer is active but runs in real time, so the clock is moved by hand
            // and the firing is forced.
            fireTimeoutLater(login);
        } else {
            Choose(login, Alice, QStringLiteral("alice-pw"));
            clickLater(login->cmdOK);
        }
    });
    if (timeout) {
        answers.then([&](QWidget *w) {
            auto *closing = qobject_cast<QMessageBox *>(w);
            QVERIFY(closing);
            QCOMPARE(closing->text(), QStringLiteral("Login timeout: Closing internet connection"));
            clickLater(closing->button(QMessageBox::Ok));
        });
    }
    // The identification is back once the login is over, still as it was left. The login may
    // stay the active window for a moment after its closing box went, while its refusal is
    // stored: it has been answered already.
    answers.thenSkipping([&](QWidget *w) { return loginShown && w == loginShown.data(); },
                         [&](QWidget *w) {
                             QCOMPARE(w, identify.data());
                             QCOMPARE(identify->lstUsers->currentItem()->text(), Bob);
                             clickLater(identify->cmdOK);
                         });
    // Returns last, after the login opened above it is over, and still gives the user chosen
    // before the interruption.
    QCOMPARE(IdentifyUser(f.engine, &f.window), Bob);
    // Steps left in the queue mean that an expected window never opened, and the checks inside
    // those steps never ran.
    QCOMPARE(answers.pending(), 0);
    if (timeout) {
        QCOMPARE(f.engine.state().CurrentUser, NoUserName);
        QCOMPARE(f.probe.hangUps(), 1);
        QCOMPARE(f.logLines(Sup, Isp).size(), 1);
        QVERIFY(f.logLines(Sup, Isp).first().endsWith(QStringLiteral("(login timeout)")));
        // The refusal counters aren't seeded in this test, so the charge of 15 seconds is the
        // whole figure.
        QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 15);
    } else {
        QCOMPARE(f.engine.state().CurrentUser, Alice);
        QVERIFY(f.engine.state().TimingActive);
        QCOMPARE(f.pair(&Settings::GetDayNbConnect, Alice, Isp), 1);
        QCOMPARE(f.probe.hangUps(), 0);
    }
    // Bob only identified himself; the connection is not counted for him in either case.
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Bob, Isp), 0);
}

// No users are seeded, which leaves the Supervisor alone. The button then explains itself without
// asking for any identification.
void tst_UiAccounts::passwordChangeWithOneUser()
{
    UiFixture f;
    ModalAnswerer answers;
    // The counter is shared by the whole program, so the test compares it with its earlier value
    // instead of zero.
    const int beeps = SystemBeep::Count();
    f.window.cmdPasswd->click();
    // The zero keeps the first window in the comparison, because no dialog comes before the
    // message here.
    QCOMPARE(BoxesAfter(answers, 0),
             QStringList{Box(QStringLiteral("Quorvel"),
                             QStringLiteral("Currently, the only existant user is Supervisor. "
                                            "Passwords are not used when the only existant user "
                                            "is Supervisor. You can add users in the Admin tab of "
                                            "the setup."),
                             QMessageBox::Information)});
    QCOMPARE(SystemBeep::Count(), beeps);
}

void tst_UiAccounts::passwordChangeRetriesUntilBothAgree()
{
    UiFixture f;
    SeedUsers(f);
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *identify = qobject_cast<frmSwitchUser *>(w);
        QCOMPARE(identify->use(), frmSwitchUser::Use::IdentifyOnly);
        Choose(identify, Alice, QStringLiteral("alice-pw"));
        clickLater(identify->cmdOK);
    });
    QStringList prompts;
    auto type = [&](const QString &text) {
        // The text is copied, since the step runs long after this helper has returned. The list of
        // prompts is shared by reference to collect the labels in order.
        answers.then([&prompts, text](QWidget *w) {
            auto *prompt = qobject_cast<QInputDialog *>(w);
            QVERIFY(prompt);
            QCOMPARE(prompt->windowTitle(), QStringLiteral("Change password"));
            QCOMPARE(prompt->textEchoMode(), QLineEdit::Password);
            prompts << prompt->labelText();
            prompt->setTextValue(text);
            // Can be called directly: it just closes the prompt, and the next window opens after
            // this step has returned.
            prompt->accept();
        });
    };
    // The two entries differ, so a warning follows and the change starts over from the first
    // prompt. The second pair agrees and is stored.
    type(QStringLiteral("one"));
    type(QStringLiteral("two"));
    answers.thenPress(QMessageBox::Ok);
    type(QStringLiteral("three"));
    type(QStringLiteral("three"));
    f.window.cmdPasswd->click();
    QCOMPARE(answers.pending(), 0);
    const QString enter = QStringLiteral("alice, please enter your new password");
    const QString again = QStringLiteral("alice, please re-enter your new password");
    QCOMPARE(prompts, (QStringList{enter, again, enter, again}));
    // Windows are recorded in order: 0 is the identification, 1 and 2 are the first two prompts, 3
    // is the warning.
    QCOMPARE(answers.seen[3].title, QStringLiteral("Quorvel"));
    QCOMPARE(answers.seen[3].icon, QMessageBox::Warning);
    QCOMPARE(
        answers.seen[3].text,
        QStringLiteral("You made an error while re-entering the password, please retry again"));
    QVERIFY(CheckUserPassword(f.settings, Alice, QStringLiteral("three")));
    QVERIFY(!CheckUserPassword(f.settings, Alice, QStringLiteral("alice-pw")));
    // What is stored is a hash and not the text that was typed.
    QVERIFY(IsPasswordHash(f.settings.GetPassword(Alice).value()));
    // Changing alice's password leaves the other accounts as they were.
    QVERIFY(CheckUserPassword(f.settings, Sup, QStringLiteral("boss")));
}

void tst_UiAccounts::passwordChangeCancelled_data()
{
    QTest::addColumn<QString>("identifyAs");
    QTest::addColumn<QString>("identifyWith");
    QTest::addColumn<int>("answeredPrompts"); // the last one answered empty or cancelled
    // Applies to the last prompt only: true rejects it, false accepts it with an empty text.
    QTest::addColumn<bool>("cancelButton");
    QTest::addColumn<QStringList>("boxes");
    const QStringList cancelled{Box(QStringLiteral("Quorvel"),
                                    QStringLiteral("Password change canceled"),
                                    QMessageBox::Information)};
    // Refused at the identification, so no prompt opens and no cancellation message follows.
    QTest::newRow("wrong password when identifying")
        << Alice << "nope" << 0 << false
        << QStringList{
               Box(QStringLiteral("Error"), QStringLiteral("Bad password"), QMessageBox::Critical)};
    QTest::newRow("first prompt cancelled") << Alice << "alice-pw" << 1 << true << cancelled;
    QTest::newRow("first prompt empty") << Alice << "alice-pw" << 1 << false << cancelled;
    QTest::newRow("second prompt cancelled") << Alice << "alice-pw" << 2 << true << cancelled;
    // An empty second entry ends the change. It isn't treated as a mismatch, which would ask
    // again.
    QTest::newRow("second prompt empty") << Bob << "" << 2 << false << cancelled;
}

void tst_UiAccounts::passwordChangeCancelled()
{
    QFETCH(QString, identifyAs);
    QFETCH(QString, identifyWith);
    QFETCH(int, answeredPrompts);
    QFETCH(bool, cancelButton);
    QFETCH(QStringList, boxes);
    UiFixture f;
    SeedUsers(f);
    // Kept in its stored form, so that a rewrite of the same password would show as well.
    const QString before = f.settings.GetPassword(identifyAs).value();
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *identify = qobject_cast<frmSwitchUser *>(w);
        Choose(identify, identifyAs, identifyWith);
        clickLater(identify->cmdOK);
    });
    for (int i = 1; i <= answeredPrompts; ++i) {
        const bool last = i == answeredPrompts;
        // Copies its values because the loop variables are gone by the time the step runs.
        answers.then([=](QWidget *w) {
            auto *prompt = qobject_cast<QInputDialog *>(w);
            QVERIFY(prompt);
            prompt->setTextValue(last ? QString() : QStringLiteral("new one"));
            if (last && cancelButton)
                prompt->reject();
            else
                prompt->accept();
        });
    }
    f.window.cmdPasswd->click();
    QCOMPARE(answers.pending(), 0);
    // Skips the identification and the prompts, which are recorded too, and leaves the message
    // boxes. With two prompts the comparison starts at index 3.
    QCOMPARE(BoxesAfter(answers, 1 + answeredPrompts), boxes);
    QCOMPARE(f.settings.GetPassword(identifyAs).value(), before);
}

void tst_UiAccounts::passwordChangeNotStored()
{
    UiFixture f;
    SeedUsers(f);
    // Makes SQLite abort each insertion of a password row, which gives a real storage failure. The
    // trigger has to come after SeedUsers, which stores passwords itself.
    QVERIFY(RunOnStore(f, "CREATE TRIGGER refuse BEFORE INSERT ON setting "
                          "WHEN NEW.key_fold = 'password' "
                          "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        Choose(qobject_cast<frmSwitchUser *>(w), Alice, QStringLiteral("alice-pw"));
        clickLater(qobject_cast<frmSwitchUser *>(w)->cmdOK);
    });
    for (int i = 0; i < 2; ++i) {
        answers.then([](QWidget *w) {
            qobject_cast<QInputDialog *>(w)->setTextValue(QStringLiteral("new"));
            qobject_cast<QInputDialog *>(w)->accept();
        });
    }
    f.window.cmdPasswd->click();
    // Three windows come first: the identification and two prompts that agree. The failure shows
    // only when the new password is written.
    QCOMPARE(BoxesAfter(answers, 3), QStringList{Box(QStringLiteral("Error"),
                                                     QStringLiteral("Couldn't modify the password"),
                                                     QMessageBox::Critical)});
    QVERIFY(CheckUserPassword(f.settings, Alice, QStringLiteral("alice-pw")));
}

void tst_UiAccounts::quitAsksTheSupervisor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    // Whether the program ends, which is also what Quit returns.
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("wrong password")
        << "nope" << false << false
        << QStringList{Box(QStringLiteral("Warning"),
                           QStringLiteral("Only the Supervisor can quit "
                                          "Quorvel"),
                           QMessageBox::Critical)};
    // A valid password of someone else is refused with the same message as a wrong one.
    QTest::newRow("another user's password") << "alice-pw" << false << false
                                             << QStringList{Box(QStringLiteral("Warning"),
                                                                QStringLiteral("Only the "
                                                                               "Supervisor can "
                                                                               "quit Quorvel"),
                                                                QMessageBox::Critical)};
    // The right password is typed but not confirmed. The program goes on, and no message is shown.
    QTest::newRow("cancelled") << "boss" << true << false << QStringList();
    QTest::newRow("right password") << "boss" << false << true << QStringList();
}

void tst_UiAccounts::quitAsksTheSupervisor()
{
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(bool, ends);
    QFETCH(QStringList, boxes);
    UiFixture f;
    SeedUsers(f);
    // alice is being timed.
    f.probe.up(Isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        Choose(qobject_cast<frmSwitchUser *>(w), Alice, QStringLiteral("alice-pw"));
        clickLater(qobject_cast<frmSwitchUser *>(w)->cmdOK);
    });
    QVERIFY(timer.run(5)); // the first firing asks for the login
    QCOMPARE(f.engine.state().CurrentUser, Alice);
    // Set up before Quit is called, so that the signal sent during the call is caught.
    QSignalSpy ended(&f.window, &frmQuorvel::programEnded);

    // A confirmation comes first, then the Supervisor's password prompt.
    answers.thenPress(QMessageBox::Yes);
    answers.then([&](QWidget *w) {
        auto *prompt = qobject_cast<frmSupervisor *>(w);
        QVERIFY(prompt);
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Quit"));
        prompt->txtPass->setText(typed);
        clickLater(cancel ? prompt->cmdCancel : prompt->cmdOK);
    });
    // Has to be computed before Quit adds more windows. It skips those of the login as well as the
    // confirmation and the password prompt, so that only the refusal message is compared.
    const int first = int(answers.seen.size()) + 2;
    QCOMPARE(f.window.Quit(frmQuorvel::QuitCause::Program), ends);
    QCOMPARE(BoxesAfter(answers, first), boxes);
    QCOMPARE(f.window.ending(), ends);
    QCOMPARE(ended.size(), ends ? 1 : 0);
    if (ends) {
        QCOMPARE(f.logLines(Alice, Isp).size(), 1);
        // Quitting with the line still up closes alice's log entry, and the asterisk marks it.
        QVERIFY(f.logLines(Alice, Isp).first().endsWith(QStringLiteral("*")));
    } else {
        // Refused: everything goes on as before.
        QVERIFY(f.engine.state().TimingActive);
        QCOMPARE(f.logLines(Alice, Isp), QStringList());
        QVERIFY(timer.run(1));
        // Five seconds from the first run plus this one. The time spent in the quit dialogs adds
        // nothing, since the clock stood still.
        QCOMPARE(f.pair(&Settings::GetDayTime, Alice, Isp), 6);
    }
}

// Users exist here, so an ordinary quit would ask. When the session ends there may be nobody to
// answer, and no window at all may open.
void tst_UiAccounts::sessionEndNeverAsks()
{
    UiFixture f;
    SeedUsers(f);
    ModalAnswerer answers;
    QVERIFY(f.window.Quit(frmQuorvel::QuitCause::SessionEnd));
    QVERIFY(f.window.ending());
    QCOMPARE(answers.seen.size(), 0);
}

void tst_UiAccounts::blackBoxButtonIdentifiesFirst_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("boxes");
    // The viewer itself (a window, not a message box) opens for the identified user.
    QTest::newRow("identified") << "alice-pw" << QStringList{QStringLiteral("Black box||0")};
    QTest::newRow("refused") << "wrong"
                             << QStringList{Box(QStringLiteral("Error"),
                                                QStringLiteral("Bad password"),
                                                QMessageBox::Critical)};
}

void tst_UiAccounts::blackBoxButtonIdentifiesFirst()
{
    QFETCH(QString, password);
    QFETCH(QStringList, boxes);
    UiFixture f;
    SeedUsers(f);
    f.window.show();
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *identify = qobject_cast<frmSwitchUser *>(w);
        QVERIFY(identify);
        QCOMPARE(identify->use(), frmSwitchUser::Use::IdentifyOnly);
        Choose(identify, Alice, password);
        clickLater(identify->cmdOK);
    });
    f.window.cmdBlackBox->click();
    // After the identification comes either the viewer or the error, never both: a refused user
    // doesn't get to see the log.
    QCOMPARE(BoxesAfter(answers), boxes);
}

// Creates the application object that the widgets need and runs the test slots. The moc output is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(tst_UiAccounts)
#include "tst_accounts.moc"
