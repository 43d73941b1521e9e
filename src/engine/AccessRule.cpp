/*
 * Turns the user count into a yes or no: only 0 and 1 skip the login.
 */
#include "engine/AccessRule.h"

#include "settings/NameLists.h"

bool LoginRequired(const NameLists &names)
{
    const qint16 users = names.CountUsers();
    return users >= 2 || users < 0;
}
