/*
 * Drives the new user's window through its own controls and checks both what it shows and what
 * reaches the stored user list. Each test builds its own CoreFixture, so nothing carries over from
 * one to the next. Refusals are tried on a shown window, where the click on OK returns only after
 * its message box has been dismissed. Creation and cancelling run the window's exec() instead, so
 * there the ModalAnswerer has to act from inside that loop.
 */
#include "AccountWindows.h"
#include "CoreFixture.h"
#include "ModalAnswerer.h"
#include "accounts/Passwords.h"
#include "ui/accounts/frmAddUser.h"
#include "ui/common/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace AccountWindows;

namespace {

// Clicks once the answer has returned, so that a message box the click opens is answered in
// its own turn.
void clickLater(QAbstractButton *button)
{
    // A direct click would open the box inside the running answer, and poll() would not yet have
    // returned from the window below it.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

} // namespace

// The new user's window: what it refuses, what it creates, and its layout.
class tst_AddUser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with addUser by the _data suffix and runs addUser once for each row.
    void addUser_data();
    void addUser();
    void addUserCreates();
    void addUserFailure();
    void addUserLayout();
};

void tst_AddUser::addUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("password2");
    QTest::addColumn<QString>("message");  // title|text|icon
    QTest::addColumn<QStringList>("left"); // the three boxes afterwards
    QTest::addColumn<QString>("focus");

    // The passwords differ too, so the row also fixes the order of the checks: the name is judged
    // first, and all three boxes are emptied.
    QTest::newRow("forbidden character")
        << "a:b"
        << "pw"
        << "other"
        << Box(QStringLiteral("Warning"),
               QStringLiteral("Theses characters not allowed in a name: \\ / : * ? \" < > |"),
               QMessageBox::Critical)
        << QStringList{"", "", ""} << "txtName";
    // The two differ only in case, which must count as different. The name stays, and both
    // passwords have to be typed again.
    QTest::newRow("passwords differ")
        << "Carl"
        << "pw"
        << "pW"
        << Box(QStringLiteral("Warning"), QStringLiteral("Both password must be the same."),
               QMessageBox::Information)
        << QStringList{"Carl", "", ""} << "txtPasswd";
    // Only the name and the first password are cleared; the second box keeps "pw".
    QTest::newRow("reserved name")
        << "__nouser__"
        << "pw"
        << "pw"
        << Box(QStringLiteral("Error"),
               QStringLiteral("This is a special reserved name, you cannot use it"),
               QMessageBox::Warning)
        << QStringList{"", "", "pw"} << "txtName";
    // The list is matched without regard to case, while the message repeats the name as typed.
    // Nothing is cleared.
    QTest::newRow("listed name in capitals")
        << "ALICE"
        << "pw"
        << "pw"
        << Box(QStringLiteral("Error"), QStringLiteral("ALICE already exist in the user list."),
               QMessageBox::Warning)
        << QStringList{"ALICE", "pw", "pw"} << "txtName";
    // Two empty passwords are equal, so it is the missing name that is reported.
    QTest::newRow("empty name") << ""
                                << ""
                                << ""
                                << Box(QStringLiteral("Error"),
                                       QStringLiteral("Type a name for the new user."),
                                       QMessageBox::Warning)
                                << QStringList{"", "", ""} << "txtName";
    QTest::newRow("dot dot")
        << ".."
        << ""
        << ""
        << Box(QStringLiteral("Error"),
               QStringLiteral("A user name cannot be \".\" or \"..\", nor hold control characters "
                              "such as tabs or line breaks. Choose another name."),
               QMessageBox::Warning)
        << QStringList{"..", "", ""} << "txtName";
}

void tst_AddUser::addUser()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, password2);
    QFETCH(QString, message);
    QFETCH(QStringList, left);
    QFETCH(QString, focus);
    CoreFixture f;
    SeedUsers(f);
    // Taken before the click, so that the last check can show that a refusal stores nothing.
    const QString list = f.settings.GetUserList().value();
    frmAddUser dialog(f.engine);
    dialog.show();
    dialog.txtName->setText(name);
    dialog.txtPasswd->setText(password);
    dialog.txtPasswd2->setText(password2);
    // No answer is queued, so each box that opens is recorded and then dismissed; otherwise
    // click() below would not return.
    ModalAnswerer answers;
    const int beeps = SystemBeep::Count();
    dialog.cmdOk->click();
    QCOMPARE(BoxesAfter(answers, 0), QStringList{message});
    // The counter runs on across rows, so only the difference counts: exactly one beep for a
    // refusal.
    QCOMPARE(SystemBeep::Count(), beeps + 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(
        (QStringList{dialog.txtName->text(), dialog.txtPasswd->text(), dialog.txtPasswd2->text()}),
        left);
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
    QCOMPARE(f.settings.GetUserList().value(), list);
}

void tst_AddUser::addUserCreates()
{
    CoreFixture f;
    SeedUsers(f);
    frmAddUser dialog(f.engine);
    ModalAnswerer answers;
    // exec() makes the dialog itself the first modal window seen, so this answer receives it, not
    // a message box. A check that fails here leaves only the lambda; poll() then rejects the
    // dialog and exec() returns.
    answers.then([&](QWidget *w) {
        QCOMPARE(w, &dialog);
        dialog.txtName->setText(QStringLiteral("Ann"));
        dialog.txtPasswd->setText(QStringLiteral("ann pw"));
        dialog.txtPasswd2->setText(QStringLiteral("ann pw"));
        clickLater(dialog.cmdOk);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // One window seen means the dialog alone: creating the user raised no message box.
    QCOMPARE(answers.seen.size(), 1);
    QVERIFY(f.settings.GetUserList().value().endsWith(QStringLiteral("\\Ann\\")));
    QVERIFY(CheckUserPassword(f.settings, QStringLiteral("Ann"), QStringLiteral("ann pw")));
    QVERIFY(QFileInfo(f.blackBox.userFolder(QStringLiteral("Ann"))).isDir());

    // Cancel (and Escape) store nothing.
    frmAddUser again(f.engine);
    answers.then([&](QWidget *) {
        again.txtName->setText(QStringLiteral("Dora"));
        // Deferred like clickLater, so the key arrives after the answer has returned.
        QTimer::singleShot(0, &again, [&] { QTest::keyClick(&again, Qt::Key_Escape); });
    });
    QCOMPARE(again.exec(), int(QDialog::Rejected));
    QVERIFY(!f.settings.GetUserList().value().contains(QStringLiteral("Dora")));
}

void tst_AddUser::addUserFailure()
{
    CoreFixture f;
    SeedUsers(f);
    // A plain file with the new user's name stands where the folder must go, so the folder cannot
    // be made.
    QFile inTheWay(f.blackBox.folder() + QStringLiteral("/Ann"));
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const QString list = f.settings.GetUserList().value();
    frmAddUser dialog(f.engine);
    dialog.show();
    dialog.txtName->setText(QStringLiteral("Ann"));
    ModalAnswerer answers;
    dialog.cmdOk->click();
    QCOMPARE(BoxesAfter(answers, 0),
             QStringList{Box(QStringLiteral("Error"), QStringLiteral("Couldn't create user"),
                             QMessageBox::Critical)});
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.settings.GetUserList().value(), list);
    // Once the way is clear, OK again creates the user (the name was not left in the list).
    QVERIFY(inTheWay.remove());
    // The name is still in its box from the first try. An unexpected message would be dismissed by
    // answers and leave the result at Rejected.
    dialog.cmdOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.names.CountUsers(), qint16(4));
}

void tst_AddUser::addUserLayout()
{
    CoreFixture f;
    frmAddUser dialog(f.engine);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("User Information"));
    QCOMPARE(dialog.width(), 202);
    // The height may grow with the font: a hint of 180 by 150 would give 202 by 150. The width
    // check above allows no such growth.
    QCOMPARE(dialog.size(), QSize(202, 134).expandedTo(dialog.minimumSizeHint()));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(dialog.lblUsername->text(), QStringLiteral("User name:"));
    QCOMPARE(dialog.lblPassword->text(), QStringLiteral("Password:"));
    QCOMPARE(dialog.lblReEnter->text(), QStringLiteral("Re-enter the password:"));
    QCOMPARE(dialog.txtName->echoMode(), QLineEdit::Normal);
    QCOMPARE(dialog.txtPasswd->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.txtPasswd2->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.cmdOk->text(), QStringLiteral("Ok"));
    QVERIFY(dialog.cmdOk->isDefault());
    QCOMPARE(dialog.cmdCancel->text(), QStringLiteral("Cancel"));
    // The window is never shown here; focusWidget() still gives the child that will receive the
    // focus.
    QCOMPARE(dialog.focusWidget(), dialog.txtName);
}

QTEST_MAIN(tst_AddUser)
#include "tst_adduser.moc"
