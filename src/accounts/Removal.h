#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Engine;
class Settings;

// Deleting a user and removing an ISP, with every trace of them: the name in its list, the
// settings sections and the Black box logs. Files go first and the settings follow in one
// transaction, so a removal that fails half-way leaves the name listed with its settings, never
// a listed name without them or an unlisted one with them.
struct RemovalOutcome
{
    enum class Result {
        Removed,   // every trace is gone
        Refused,   // the Supervisor, who is never deleted
        NotListed, // the name is not (or no longer) in its list: nothing was done
        Failed,    // problem says what failed; the name is still listed
    };
    Result result = Result::Failed;
    QString problem;
};

// Deletes the user's Black box folder with everything in it, then, in one transaction, writes
// the user list back sorted without the name and deletes the section Users\{user} with the
// password and every per-ISP section. A missing folder is no failure. Nothing is followed
// through a symbolic link and nothing outside the user's own folder is removed: a link inside
// the folder is removed as a link, a mount inside it is not entered.
RemovalOutcome DeleteUser(Engine &engine, const QString &user);

// Deletes every listed user's two Black box logs for the ISP, then, in one transaction, takes
// the ISP out of the ISP list (the other names in their order) and deletes every user's section
// for the ISP and the ISP's own section. Missing logs and sections are passed over. Only the ISP
// of exactly that name is touched: "A" spares "A.B".
RemovalOutcome RemoveIsp(Engine &engine, const QString &isp);

// The names as the Setup lists show them: alphabetical without regard to case (names that
// differ only in case in a fixed order among themselves).
QStringList SortedNames(QStringList names);
// The user list's names, sorted; nullopt when the list cannot be read.
std::optional<QStringList> ListedUsers(const Settings &settings);
// The ISP list's names (decoded from their stored form), sorted; nullopt when unreadable.
std::optional<QStringList> ListedIsps(const Settings &settings);
