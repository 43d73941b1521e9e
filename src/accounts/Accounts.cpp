#include "accounts/Accounts.h"

#include "accounts/Passwords.h"
#include "accounts/Removal.h"
#include "blackbox/BlackBox.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

bool EnsureSupervisorAccount(Settings &settings, BlackBox &blackBox)
{
    const std::optional<QString> list = settings.GetUserList();
    // A list that cannot be read is left alone: writing over it could drop every other user.
    if (!list || NameLists::ListContains(*list, SupervisorName, true))
        return false;
    // A folder not made now is made with the first line written.
    static_cast<void>(blackBox.CreateUserFolder(SupervisorName));
    settings.SetUserList(NameLists::Appended(*list, SupervisorName));
    settings.SetPassword(SupervisorName, QString());
    return true;
}

bool HasForbiddenCharacter(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return true;
    }
    return false;
}

namespace {

bool isUnusableName(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return true;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

AddUserResult CreateUserAccount(Settings &settings, BlackBox &blackBox, const QString &name,
                                const QString &password, const QString &passwordAgain)
{
    if (HasForbiddenCharacter(name))
        return AddUserResult::ForbiddenCharacter;
    if (password != passwordAgain)
        return AddUserResult::PasswordsDiffer;
    if (name.compare(NoUserName, Qt::CaseInsensitive) == 0)
        return AddUserResult::ReservedName;
    if (name.isEmpty())
        return AddUserResult::EmptyName;
    if (isUnusableName(name))
        return AddUserResult::UnusableName;

    const std::optional<QString> list = settings.GetUserList();
    if (!list)
        return AddUserResult::Failed;
    if (NameLists::ListContains(*list, name, false))
        return AddUserResult::AlreadyListed;

    // The slow hash first: nothing is written before it, and no transaction waits on it.
    const std::optional<QString> hash = HashPassword(password);
    if (!hash)
        return AddUserResult::Failed;

    if (!DiscardDeletionLeftover(blackBox, name))
        return AddUserResult::Failed;
    const QString folder = blackBox.userFolder(name);
    const bool folderExisted = !folder.isEmpty() && QFileInfo(folder).isDir();
    SettingsStore::Transaction transaction(settings.store());
    const bool listed = settings.SetUserList(NameLists::Appended(*list, name));
    const bool folderMade = listed && blackBox.CreateUserFolder(name);
    if (listed && folderMade && settings.SetPassword(name, *hash) && transaction.commit())
        return AddUserResult::Created;
    // The transaction rolls the list back when it goes; a folder made only now goes with it.
    if (folderMade && !folderExisted)
        QDir().rmdir(folder);
    return AddUserResult::Failed;
}
