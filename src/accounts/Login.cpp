#include "accounts/Login.h"

#include "settings/NameLists.h"
#include "settings/Settings.h"

#include <algorithm>

std::optional<QStringList> UsersForLogin(Settings &settings)
{
    const std::optional<QString> list = settings.GetUserList();
    if (!list)
        return std::nullopt;
    QStringList users;
    // A walk of its own: the shared cursors belong to the tick and the roll-over.
    NameLists names(settings);
    names.Walk(NameLists::Cursor::Inner, *list, [&](const QString &user) { users << user; });
    std::stable_sort(users.begin(), users.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return users;
}
