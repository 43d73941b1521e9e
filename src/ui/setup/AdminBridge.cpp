#include "AdminBridge.h"

#include "Accounts.h"
#include "frmAddUser.h"
#include "frmBlackbox.h"
#include "frmSupervisor.h"

#include <QCoreApplication>

int AskSupervisorForSetup(Engine &engine, QWidget *parent)
{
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
