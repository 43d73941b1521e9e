#include "Accounts.h"

#include "BlackBox.h"
#include "NameLists.h"
#include "Settings.h"

bool EnsureSupervisorAccount(Settings &settings, BlackBox &blackBox)
{
    const std::optional<QString> list = settings.GetUserList();
    // A list that cannot be read is left alone: writing over it could drop every other user.
    if (!list || NameLists::ListContains(*list, SupervisorName, true))
        return false;
    blackBox.CreateUserFolder(SupervisorName);
    settings.SetUserList(NameLists::Appended(*list, SupervisorName));
    settings.SetPassword(SupervisorName, QString());
    return true;
}
