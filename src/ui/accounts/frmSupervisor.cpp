/*
 * Asks for the Supervisor's password in a modal prompt and reports whether it was right, wrong or
 * cancelled. AskSupervisorPassword runs the dialog and reads its outcome after it closes; check()
 * and the Cancel button each set m_outcome before calling done(). A wrong password closes the
 * prompt as well, so asking again is up to the caller.
 */
#include "ui/accounts/frmSupervisor.h"

#include "accounts/Accounts.h"
#include "accounts/Passwords.h"
#include "engine/Engine.h"
#include "ui/common/WindowServices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// 4110 by 1140 twips.
constexpr QSize DesignedSize(274, 76);
} // namespace

frmSupervisor::frmSupervisor(Engine &engine, const QString &caption, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine)
{
    setObjectName(QStringLiteral("frmSupervisor"));
    setWindowTitle(caption);

    Label1 = new QLabel(tr("Supervisor password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setAccessibleName(tr("Supervisor password"));
    Label1->setBuddy(txtPass);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmSupervisor::check);
    cmdCancel = new QPushButton(tr("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    // Calls done() rather than reject(), because reject() is overridden to press OK and would
    // check the password instead of cancelling.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_outcome = SupervisorAnswer::Cancelled;
        done(QDialog::Rejected);
    });

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtPass, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 1, 0, 1, 2);

    // The designed size, grown where the user's font needs more room.
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(4);
    // The hint depends on the finished grid, so the size is fixed last; each dimension is the
    // larger of the designed and the needed one.
    setFixedSize(DesignedSize.expandedTo(minimumSizeHint()));
    CenterForm(this);
    txtPass->setFocus();
}

void frmSupervisor::check()
{
    m_outcome = CheckUserPassword(m_engine.settings(), SupervisorName, txtPass->text())
                    ? SupervisorAnswer::Right
                    : SupervisorAnswer::Wrong;
    // Wrong and Cancelled both close with Rejected, so only outcome() tells them apart.
    done(m_outcome == SupervisorAnswer::Right ? QDialog::Accepted : QDialog::Rejected);
}

// Pressing Escape with an empty field therefore checks the empty password; it does not yield
// Cancelled.
void frmSupervisor::reject()
{
    // Escape presses OK: the prompt's OK is its cancel button too.
    cmdOK->click();
}

SupervisorAnswer AskSupervisorPassword(Engine &engine, const QString &caption, QWidget *parent)
{
    frmSupervisor prompt(engine, caption, parent);
    prompt.exec();
    return prompt.outcome();
}
