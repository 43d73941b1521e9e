#include "ui/accounts/PasswordChange.h"

#include "accounts/Accounts.h"
#include "accounts/Passwords.h"
#include "engine/Engine.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/common/Messages.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace {

// The texts of this file, in the context PasswordChange (a class, so that lupdate finds them).
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(PasswordChange)
};

// A modal prompt titled "Change password" with one entry field shown as "*". Cancel, or OK with
// the field empty, gives "".
QString askPassword(QWidget *parent, const QString &text)
{
    QInputDialog prompt(parent);
    prompt.setObjectName(QStringLiteral("PasswordPrompt"));
    prompt.setWindowTitle(Texts::tr("Change password"));
    prompt.setInputMode(QInputDialog::TextInput);
    prompt.setTextEchoMode(QLineEdit::Password);
    prompt.setLabelText(text);
    // The user's name is part of the text: it is shown as it is, never as markup.
    for (QLabel *label : prompt.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (prompt.exec() != QDialog::Accepted)
        return QString();
    return prompt.textValue();
}

void showCancelled(QWidget *parent)
{
    ShowMessage(parent, QMessageBox::Information, Texts::tr("Quorvel"),
                Texts::tr("Password change canceled"));
}

} // namespace

void ChangePassword(Engine &engine, QWidget *parent)
{
    // Passwords are not used while the Supervisor is alone; a user list that cannot be read goes
    // to the login, which says so.
    if (!LoginRequired(engine.names())) {
        ShowMessageWithoutBeep(
            parent, QMessageBox::Information, Texts::tr("Quorvel"),
            Texts::tr("Currently, the only existant user is ") + SupervisorName +
                Texts::tr(
                    ". Passwords are not used when the only existant user is Supervisor. You can "
                    "add users in the Admin tab of the setup."));
        return;
    }
    const QString user = IdentifyUser(engine, parent);
    if (user == NoUserName)
        return;

    for (;;) {
        const QString first = askPassword(parent, user + QStringLiteral(", ") +
                                                      Texts::tr("please enter your new password"));
        if (first.isEmpty()) {
            showCancelled(parent);
            return;
        }
        const QString second = askPassword(
            parent, user + QStringLiteral(", ") + Texts::tr("please re-enter your new password"));
        if (second.isEmpty()) {
            showCancelled(parent);
            return;
        }
        if (first == second) {
            if (!SetUserPassword(engine.settings(), user, first)) {
                ShowMessage(
                    parent, QMessageBox::Critical, Texts::tr("Error"),
                    Texts::tr("Couldn't modify the password") + QStringLiteral("\n\n") +
                        Texts::tr("The settings file could not be written; the old password "
                                  "is still in force. Check that the disk is not full, then "
                                  "try again."));
            }
            return;
        }
        ShowMessage(
            parent, QMessageBox::Warning, Texts::tr("Quorvel"),
            Texts::tr("You made an error while re-entering the password, please retry again"));
    }
}
