/*
 * Each call here blocks until its window has closed: the dialogs are local objects run with
 * exec(), so they are gone on return and the caller can at once reread what they changed.
 */
#include "ui/setup/AdminBridge.h"

#include "accounts/Accounts.h"
#include "ui/accounts/frmAddUser.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/blackbox/frmBlackbox.h"

#include <QCoreApplication>

SupervisorAnswer AskSupervisorForSetup(Engine &engine, QWidget *parent)
{
    // A free function has no tr() of its own, so the translation context is named here.
    return AskSupervisorPassword(engine, QCoreApplication::translate("AdminBridge", "Setup"),
                                 parent);
}

void OpenAddUser(Engine &engine, QWidget *parent)
{
    frmAddUser dialog(engine, parent);
    dialog.exec();
}

void OpenBlackBoxViewer(Engine &engine, QWidget *parent)
{
    frmBlackbox viewer(engine, SupervisorName, parent);
    viewer.exec();
}
