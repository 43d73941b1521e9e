#pragma once

#include <QString>

class Settings;
class NameLists;
class BlackBox;

inline const QString SupervisorName = QStringLiteral("Supervisor");
inline const QString NoUserName = QStringLiteral("__NOUSER__");

// Makes sure the Supervisor account exists: its name in the user list, its Black box folder and
// an empty password. True when it had to be created (the caller then tells the user).
bool EnsureSupervisorAccount(Settings &settings, BlackBox &blackBox);

// Whether someone must log in (or give the Supervisor's password) before a connection is timed,
// Setup opens, a Black box is shown or a password is changed: once a second user exists, and
// also when the user list cannot be read, since it may hold several.
bool LoginRequired(const NameLists &names);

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
