#pragma once

#include <QString>

// A refused login at connection: why it was refused, and what its Black box line says.

enum class LoginRefusal { BadPassword, Aborted, Timeout };

// The mark of a refusal's Black box line.
QString RefusalMark(LoginRefusal refusal, const QString &chosenUser);

// What a refusal charges: the 15 seconds its Black box line says, whatever the refusal.
qint32 RefusalCharge();

// What Engine::RefuseLogin came to. More than ok or a problem: the login window says a different
// thing for each.
enum class RefusalOutcome {
    HungUp,       // logged, charged, and the hang-up accepted
    HangUpFailed, // logged and charged, but the system refused to hang up
    LinkGone,     // the link had already gone: nothing logged, charged or hung up
};
