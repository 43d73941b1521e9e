#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Engine;

// The rules of the login dialog, both for a login at connection and for identifying a user.

// Why a login at connection was refused.
enum class LoginRefusal { BadPassword, Aborted, Timeout };

// The users to choose from, sorted without regard to case; nullopt when the list cannot be read.
std::optional<QStringList> UsersForLogin(Engine &engine);

// The mark of a refusal's Black box line.
QString RefusalMark(LoginRefusal refusal, const QString &chosenUser);

// The seconds a refusal charges: 15 after a time-out, otherwise the seconds since the
// connection was first seen.
qint32 RefusalCharge(Engine &engine, LoginRefusal refusal);

// A refused login at connection: the line in the Supervisor's Black box for the ISP (15 seconds
// and the mark), the charge to the Supervisor's day and period times and the ISP's two totals and
// one more connection in the Supervisor's two counts (all committed together), then the hang-up.
// CurrentUser becomes "__NOUSER__". Returns what the hang-up returned: 1 when it failed.
int RefuseLoginAtConnection(Engine &engine, LoginRefusal refusal, const QString &chosenUser);

// After a user was identified while a connection is up but not timed, the digit rows show that
// user's figures for the connection's ISP. Does nothing otherwise.
void ShowIdentifiedUserFigures(Engine &engine, const QString &user);
