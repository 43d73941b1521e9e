/*
 * Drives the login dialog and the Supervisor's password prompt as a person would, with clicks,
 * keys and activation events, and compares windows, message boxes and outcomes with expected
 * values. Each test builds its own CoreFixture, puts users or a password in its store and only
 * then opens a dialog, since the dialogs get their data through the fixture's engine or settings.
 * Modal boxes and prompts block the call that opens them, so a ModalAnswerer is set up before that
 * call and is asked afterwards what it saw.
 */
#include "AccountWindows.h"
#include "CoreFixture.h"
#include "EngineStateForTests.h"
#include "ModalAnswerer.h"
#include "OtherConnection.h"
#include "accounts/Passwords.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/common/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace AccountWindows;

namespace {
const QString Sup = SupervisorName;
} // namespace

// The login window and the Supervisor's prompt on their own, over a real store and the core.
class tst_LoginWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loginDialogLayout();
    // Qt Test pairs a slot with the one of the same name plus "_data": that one runs first, and
    // the test then runs once for each row it made. Renaming one without the other leaves the
    // QFETCH calls without data.
    void okWithoutAUserChosen_data();
    void okWithoutAUserChosen();
    void userListUnreadable();
    void supervisorPrompt_data();
    void supervisorPrompt();
};

// Checks the dialog as built, before it is shown, and shows it only for the mouse click, which
// needs real geometry.
void tst_LoginWindow::loginDialogLayout()
{
    CoreFixture f;
    SeedUsers(f);
    f.addUser(QStringLiteral("Carol"));
    frmSwitchUser login(f.engine, frmSwitchUser::Use::LoginAtConnection);
    QCOMPARE(login.windowTitle(), QStringLiteral("Select a username"));
    QVERIFY(login.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!login.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The designed size, taller only where the font needs it.
    QCOMPARE(login.width(), 232);
    // expandedTo takes the larger value of each dimension: a hint of 200 x 170 would give 232 x
    // 170. With the width fixed at 232 above, only the height may grow.
    QCOMPARE(login.size(), QSize(232, 160).expandedTo(login.minimumSizeHint()));
    QStringList names;
    for (int i = 0; i < login.lstUsers->count(); ++i)
        names << login.lstUsers->item(i)->text();
    // The lists are compared whole, so the order counts as well as the names: the Supervisor
    // stands last, after Carol.
    QCOMPARE(names, (QStringList{Alice, Bob, QStringLiteral("Carol"), Sup}));
    QCOMPARE(login.lstUsers->currentRow(), 0);
    QVERIFY(login.lstUsers->currentItem()->isSelected());
    // QWidget::focusWidget gives the child that will have the focus once the window is active, so
    // this works on a dialog that is still hidden.
    QCOMPARE(login.focusWidget(), login.txtPasswd);
    QCOMPARE(login.txtPasswd->echoMode(), QLineEdit::Password);
    QVERIFY(login.txtPasswd->text().isEmpty());
    QVERIFY(login.cmdOK->isDefault());
    QVERIFY(login.tmrTimeout->isActive());
    QVERIFY(login.tmrTimeout->isSingleShot());
    // In milliseconds, so 30 seconds. The test reads the interval and does not wait for it.
    QCOMPARE(login.tmrTimeout->interval(), 30000);
    for (const char *name : {"lblWho", "lstUsers", "lblPass", "txtPasswd", "cmdOK", "cmdAnnuler"})
        QVERIFY2(login.findChild<QWidget *>(QLatin1String(name)), name);
    // A click on the list sends the focus to the password.
    login.show();
    // The password field already has the focus, so it is first moved to the list; otherwise the
    // last check would pass without the click doing anything.
    login.lstUsers->setFocus();
    // Row 1, because row 0 is current from the start. visualItemRect gives viewport coordinates,
    // hence the click on the viewport and not on the list itself.
    const QRect second = login.lstUsers->visualItemRect(login.lstUsers->item(1));
    QTest::mouseClick(login.lstUsers->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(login.lstUsers->currentRow(), 1);
    QCOMPARE(login.focusWidget(), login.txtPasswd);

    frmSwitchUser identify(f.engine, frmSwitchUser::Use::IdentifyOnly);
    QVERIFY(!identify.tmrTimeout->isActive());
}

void tst_LoginWindow::okWithoutAUserChosen_data()
{
    QTest::addColumn<frmSwitchUser::Use>("use");
    QTest::newRow("login at connection") << frmSwitchUser::Use::LoginAtConnection;
    QTest::newRow("identify-only") << frmSwitchUser::Use::IdentifyOnly;
}

// Runs for both uses; they differ only in whether the time-out must still be running after the
// refused OK.
void tst_LoginWindow::okWithoutAUserChosen()
{
    QFETCH(frmSwitchUser::Use, use);
    CoreFixture f;
    SeedUsers(f);
    f.probe.up(Isp);
    // A connection is up and the engine is marked connected directly, without ticks, so that the
    // count of hang-ups below is taken while there is a connection to hang up.
    EngineStateForTests::of(f.engine).Connected = true;
    frmSwitchUser dialog(f.engine, use);
    dialog.show();
    // clearSelection leaves the current row where it was, so OK is refused for want of a selected
    // item even though a row is still current.
    dialog.lstUsers->clearSelection();
    ModalAnswerer answers;
    dialog.cmdOK->click();
    // The second argument is the number of boxes to skip, here none, so this also proves that a
    // single box was shown.
    QCOMPARE(BoxesAfter(answers, 0),
             QStringList{Box(QStringLiteral("Quorvel"), QStringLiteral("You must select a user"),
                             QMessageBox::Critical)});
    // Nothing was answered: the dialog stays, the time-out (if any) still runs.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget(), dialog.lstUsers);
    QCOMPARE(dialog.tmrTimeout->isActive(), use == frmSwitchUser::Use::LoginAtConnection);
    QCOMPARE(f.probe.hangUps(), 0);
    QCOMPARE(f.logLines(Sup, Isp), QStringList());
    // Then a user is chosen and OK logs in.
    Choose(&dialog, Bob, QString());
    dialog.cmdOK->click();
    // A dialog's result is Rejected until it is accepted, so this value can come only from the
    // second OK.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.outcome(), Bob);
}

// Follows one dialog through a failed load, an OK on the empty list and a load that works again.
void tst_LoginWindow::userListUnreadable()
{
    CoreFixture f;
    SeedUsers(f);
    // The table goes away under the store: every read fails.
    QVERIFY(RunOnStore(f, "ALTER TABLE setting RENAME TO elsewhere"));
    frmSwitchUser dialog(f.engine, frmSwitchUser::Use::IdentifyOnly);
    // The constructor has to leave the list empty without opening a box: no answerer exists yet to
    // close one.
    QCOMPARE(dialog.lstUsers->count(), 0);
    ModalAnswerer answers;
    dialog.show();
    dialog.activateWindow();
    // Activation comes through the event loop, so the box is waited for and not expected at once.
    QTRY_COMPARE(answers.seen.size(), 1);
    QCOMPARE(BoxesAfter(answers, 0),
             QStringList{Box(QStringLiteral("Error"), QStringLiteral("Couldn't load user list"),
                             QMessageBox::Critical)});
    dialog.cmdOK->click();
    // Skips the load error already seen and leaves only the box from OK.
    QCOMPARE(BoxesAfter(answers, 1),
             QStringList{Box(QStringLiteral("Quorvel"), QStringLiteral("You must select a user"),
                             QMessageBox::Critical)});
    QVERIFY(dialog.isVisible());
    // Readable again: the next activation fills the list.
    QVERIFY(RunOnStore(f, "ALTER TABLE elsewhere RENAME TO setting"));
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers at once, whether or not the window system would activate the window
    // again, so the list can be checked on the next line.
    QCoreApplication::sendEvent(&dialog, &activate);
    QCOMPARE(dialog.lstUsers->count(), 3);
    // Still the two earlier boxes: a load that succeeds shows none.
    QCOMPARE(answers.seen.size(), 2);
}

void tst_LoginWindow::supervisorPrompt_data()
{
    QTest::addColumn<QString>("stored"); // the Supervisor's password
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("outcome");
    QTest::newRow("right, OK") << "boss"
                               << "boss"
                               << "cmdOK" << 1;
    QTest::newRow("right, Enter") << "boss"
                                  << "boss"
                                  << "Enter" << 1;
    // Escape submits what was typed. That is why the right password gives 1 here and an empty one
    // gives 0 in the row "wrong, Escape", not the 2 of Cancel.
    QTest::newRow("right, Escape counts as OK") << "boss"
                                                << "boss"
                                                << "Escape" << 1;
    // Differs only in the case of the first letter, which is enough to be refused.
    QTest::newRow("wrong, OK") << "boss"
                               << "Boss"
                               << "cmdOK" << 0;
    QTest::newRow("wrong, Escape") << "boss"
                                   << ""
                                   << "Escape" << 0;
    // Cancel gives 2 whatever was typed, even the right password.
    QTest::newRow("right, Cancel") << "boss"
                                   << "boss"
                                   << "cmdCancel" << 2;
    QTest::newRow("no password, empty") << ""
                                        << ""
                                        << "cmdOK" << 1;
    // With no password stored only an empty entry passes; any other text counts as wrong.
    QTest::newRow("no password, something") << ""
                                            << "x"
                                            << "cmdOK" << 0;
}

void tst_LoginWindow::supervisorPrompt()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(int, outcome);
    CoreFixture f;
    QVERIFY(SetUserPassword(f.settings, Sup, stored));
    ModalAnswerer answers;
    // Runs while AskSupervisorPassword below is blocked in the prompt, so the captured locals are
    // still alive. A check that fails in here returns from the lambda only, before any key or
    // button is pressed.
    answers.then([&](QWidget *w) {
        auto *prompt = qobject_cast<frmSupervisor *>(w);
        QVERIFY(prompt);
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Setup"));
        QCOMPARE(prompt->width(), 274);
        QVERIFY(!prompt->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(prompt->Label1->text(), QStringLiteral("Supervisor password:"));
        QCOMPARE(prompt->txtPass->echoMode(), QLineEdit::Password);
        QCOMPARE(prompt->focusWidget(), prompt->txtPass);
        prompt->txtPass->setText(typed);
        // A row's "how" is either one of these two key names or the object name of a button, which
        // must exist because the result of findChild is used directly.
        if (how == QLatin1String("Enter"))
            QTest::keyClick(prompt->txtPass, Qt::Key_Return);
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(prompt->txtPass, Qt::Key_Escape);
        else
            prompt->findChild<QPushButton *>(how)->click();
    });
    QCOMPARE(int(AskSupervisorPassword(f.engine, QStringLiteral("Setup"))), outcome);
    // One window in all: a wrong password brings neither a second prompt nor a message box.
    QCOMPARE(answers.seen.size(), 1);
}

// The test class is declared in a .cpp, so its moc output has to be included after it; without
// that the meta-object functions are missing at link time.
QTEST_MAIN(tst_LoginWindow)
#include "tst_loginwindow.moc"
