#include "AdminBridge.h"

#include "Messages.h"
#include "frmAddUser.h"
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
    Q_UNUSED(engine)
    ShowMessage(parent, QMessageBox::Information,
                QCoreApplication::translate("AdminBridge", "Black box"),
                QCoreApplication::translate(
                    "AdminBridge",
                    "The Black box viewer is not available in this version of Quorvel yet."));
}
