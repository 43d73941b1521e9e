#pragma once

#include "engine/AccessRule.h"
#include "settings/UserNames.h"

#include <QString>

class Settings;
class NameLists;
class BlackBox;

// Makes sure the Supervisor account exists: its name in the user list, its Black box folder and
// an empty password. True when it had to be created (the caller then tells the user).
bool EnsureSupervisorAccount(Settings &settings, BlackBox &blackBox);

// True when the name holds one of \ / : * ? " < > |.
bool HasForbiddenCharacter(const QString &name);

// What creating a user came to, in the order the checks are made.
enum class AddUserResult {
    Created,
    ForbiddenCharacter, // one of \ / : * ? " < > |
    PasswordsDiffer,    // the two typed passwords are not the same
    ReservedName,       // "__NOUSER__" in any case
    EmptyName,
    UnusableName,  // "." or "..", or a control character: it could not be a folder of its own
    AlreadyListed, // a listed user has this name, without regard to case
    Failed,        // the list, the folder or the password could not be written
};

// Creates an account: the name in the user list, its folder under the Black box folder (an
// existing one is reused) and the hashed password. Either all of it is done or, as far as the
// store is concerned, none of it: a failure after the name was listed takes it out again.
AddUserResult CreateUserAccount(Settings &settings, BlackBox &blackBox, const QString &name,
                                const QString &password, const QString &passwordAgain);
