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

// What a refusal charges: the 15 seconds its Black box line says, whatever the refusal.
qint32 RefusalCharge();

enum class RefusalOutcome {
    HungUp,       // logged, charged, and the hang-up accepted
    HangUpFailed, // logged and charged, but the system refused to hang up
    LinkGone,     // the link had already gone: nothing logged, charged or hung up
};

// A refused login at connection, done at once (before any message waits on the person): the
// line in the Supervisor's Black box for the ISP (15 seconds and the mark), the same 15 seconds
// charged to the Supervisor's day and period times and to the ISP's two totals and one more
// connection in the Supervisor's two counts (all committed together), then the hang-up.
// CurrentUser becomes "__NOUSER__". A link found gone first gets none of it.
RefusalOutcome RefuseLoginAtConnection(Engine &engine, LoginRefusal refusal,
                                       const QString &chosenUser);

// After a user was identified while a connection is up but not timed, the digit rows show that
// user's figures for the connection's ISP. Does nothing otherwise.
void ShowIdentifiedUserFigures(Engine &engine, const QString &user);
