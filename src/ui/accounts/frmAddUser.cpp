/*
 * Builds the dialog that takes a name and a password typed twice, and turns the result of
 * CreateUserAccount into a message and a focus position. The constructor makes the three label and
 * field pairs from a table, then the buttons, then fixes the size. Ok runs create(), which closes
 * the dialog only when the account was created; after any other result the window stays open for
 * another try. The dialog keeps a reference to the engine, which must outlive it.
 */
#include "ui/accounts/frmAddUser.h"

#include "accounts/Accounts.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "ui/common/Messages.h"
#include "ui/common/WindowServices.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// 3030 by 2010 twips.
constexpr QSize DesignedSize(202, 134);
} // namespace

frmAddUser::frmAddUser(Engine &engine, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine)
{
    setObjectName(QStringLiteral("frmAddUser"));
    setWindowTitle(tr("User Information"));

    // One label and field pair. The pointers to members let the loop below fill the class's public
    // widget fields, so a new pair needs only a new table entry and its two fields.
    struct Row
    {
        QLabel *frmAddUser::*label;
        QLineEdit *frmAddUser::*edit;
        const char *labelName;
        const char *editName;
        const char *text;
        const char *accessible;
        bool secret;
    };
    // QT_TR_NOOP only marks the texts for translation; the table is static and built once, so tr()
    // is applied in the loop, each time a dialog is made.
    static const Row rows[] = {
        {&frmAddUser::lblUsername, &frmAddUser::txtName, "lblUsername", "txtName",
         QT_TR_NOOP("User name:"), QT_TR_NOOP("User name"), false},
        {&frmAddUser::lblPassword, &frmAddUser::txtPasswd, "lblPassword", "txtPasswd",
         QT_TR_NOOP("Password:"), QT_TR_NOOP("Password"), true},
        {&frmAddUser::lblReEnter, &frmAddUser::txtPasswd2, "lblReEnter", "txtPasswd2",
         QT_TR_NOOP("Re-enter the password:"), QT_TR_NOOP("Password again"), true},
    };
    auto *layout = new QVBoxLayout(this);
    for (const Row &row : rows) {
        auto *label = new QLabel(tr(row.text), this);
        label->setObjectName(QLatin1String(row.labelName));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(row.editName));
        edit->setAccessibleName(tr(row.accessible));
        if (row.secret)
            edit->setEchoMode(QLineEdit::Password);
        label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit);
        this->*row.label = label;
        this->*row.edit = edit;
    }

    cmdOk = new QPushButton(tr("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Ok is the default button and Cancel gives up autoDefault, so Enter presses Ok even while
    // Cancel has the focus.
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &frmAddUser::create);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    // The cancel button: Escape presses it too (QDialog's reject).
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // The designed size, grown where the user's font needs more room.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // Must come after the widgets, margins and spacing are set, because minimumSizeHint() is
    // computed from them. expandedTo takes the larger value in each direction: a hint of 180 by
    // 150 gives 202 by 150.
    setFixedSize(DesignedSize.expandedTo(minimumSizeHint()));
    CenterForm(this);
    txtName->setFocus(Qt::OtherFocusReason);
}

// The checks are left to CreateUserAccount, which gets both passwords as typed; each result then
// decides which fields are emptied and where the user goes on typing.
void frmAddUser::create()
{
    const QString name = txtName->text();
    const AddUserResult result = CreateUserAccount(m_engine.settings(), m_engine.blackBox(), name,
                                                   txtPasswd->text(), txtPasswd2->text());
    switch (result) {
    case AddUserResult::Created:
        accept();
        return;
    case AddUserResult::ForbiddenCharacter:
        ShowMessage(this, QMessageBox::Critical, tr("Warning"),
                    tr("Theses characters not allowed in a name: \\ / : * ? \" < > |"));
        // The name has to be typed anew, so the whole form starts over.
        txtName->clear();
        txtPasswd->clear();
        txtPasswd2->clear();
        txtName->setFocus(Qt::OtherFocusReason);
        return;
    case AddUserResult::PasswordsDiffer:
        ShowMessage(this, QMessageBox::Information, tr("Warning"),
                    tr("Both password must be the same."));
        // The name was not the problem and stays; only the passwords are typed again.
        txtPasswd->clear();
        txtPasswd2->clear();
        txtPasswd->setFocus(Qt::OtherFocusReason);
        return;
    case AddUserResult::ReservedName:
        ShowMessage(this, QMessageBox::Warning, tr("Error"),
                    tr("This is a special reserved name, you cannot use it"));
        txtName->clear();
        txtPasswd->clear();
        txtName->setFocus(Qt::OtherFocusReason);
        return;
    case AddUserResult::EmptyName:
        ShowMessage(this, QMessageBox::Warning, tr("Error"), tr("Type a name for the new user."));
        txtName->setFocus(Qt::OtherFocusReason);
        return;
    case AddUserResult::UnusableName:
        ShowMessage(this, QMessageBox::Warning, tr("Error"),
                    tr("A user name cannot be \".\" or \"..\", nor hold control characters such "
                       "as tabs or line breaks. Choose another name."));
        // The name stays in the field so that it can be corrected rather than retyped.
        txtName->setFocus(Qt::OtherFocusReason);
        return;
    case AddUserResult::AlreadyListed:
        ShowMessage(this, QMessageBox::Warning, tr("Error"),
                    name + tr(" already exist in the user list."));
        txtName->setFocus(Qt::OtherFocusReason);
        return;
    // Leaves the switch for the message below it, which the other listed results never reach
    // because they return. The fields keep their contents, so Ok can simply be pressed again once
    // the disk or folder is put right.
    case AddUserResult::Failed:
        break;
    }
    ShowMessage(this, QMessageBox::Critical, tr("Error"),
                tr("Couldn't create user") + QStringLiteral("\n\n") +
                    tr("The user list, the user's folder in %1 or the password could not be "
                       "written, so the user was not added. Check that the folder is yours and "
                       "the disk is not full, then try again.")
                        .arg(QDir::toNativeSeparators(m_engine.blackBox().folder())));
}
