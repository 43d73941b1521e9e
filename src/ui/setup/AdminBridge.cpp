#include "AdminBridge.h"

#include "Messages.h"

#include <QCoreApplication>

namespace {

void notAvailable(QWidget *parent, const QString &title, const QString &what)
{
    ShowMessage(parent, QMessageBox::Information, title,
                QCoreApplication::translate("AdminBridge",
                                            "%1 is not available in this version of Quorvel yet.")
                    .arg(what));
}

} // namespace

int AskSupervisorForSetup(Engine &engine, QWidget *parent)
{
    Q_UNUSED(engine)
    // Without the password prompt nobody can prove to be the Supervisor: a store that lists
    // several users (possible today only by editing it by hand) keeps Setup closed.
    notAvailable(parent, QCoreApplication::translate("AdminBridge", "Setup"),
                 QCoreApplication::translate("AdminBridge",
                                             "The Supervisor's password prompt, needed to open "
                                             "Setup while several users exist,"));
    return 2;
}

void OpenAddUser(Engine &engine, QWidget *parent)
{
    Q_UNUSED(engine)
    notAvailable(parent, QCoreApplication::translate("AdminBridge", "Add user"),
                 QCoreApplication::translate("AdminBridge", "Creating users"));
}

void OpenBlackBoxViewer(Engine &engine, QWidget *parent)
{
    Q_UNUSED(engine)
    notAvailable(parent, QCoreApplication::translate("AdminBridge", "Black box"),
                 QCoreApplication::translate("AdminBridge", "The Black box viewer"));
}
