#pragma once

#include "base/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

class BlackBox;
class Engine;
class Settings;

// Deleting a user and removing an ISP, with every trace of them: the name in its list, the
// settings sections and the Black box logs. Files go first and the settings follow in one
// transaction, so a removal that fails half-way leaves the name listed with its settings, never
// a listed name without them or an unlisted one with them.
//
// A removal that failed gives the problem (the name is then still listed); one that did not says
// what it came to, which the caller tells apart beyond ok or not: kept as the Result's value.
struct Removal
{
    enum class What {
        Removed,   // every trace is gone
        Refused,   // the Supervisor, who is never deleted
        NotListed, // the name is not (or no longer) in its list: nothing was done
    };
    What what = What::Removed;
    // What is left for the next start to finish (an empty folder), in words; usually empty.
    QString note;
};

// Empties the user's Black box folder but for the marker patch.dat, then, in one transaction,
// writes the user list back sorted without the name and deletes the section Users\{user} with
// the password and every per-ISP section, and only then removes the marker and the folder. A
// missing folder is no failure. Nothing is followed through a symbolic link and nothing outside
// the user's own folder is removed: a link inside the folder is removed as a link, and a mount
// inside it (told by its mount ID, so a bind mount of a folder of the same file system too) is
// refused before anything is deleted. A process ended half-way leaves the marker, and
// FinishInterruptedDeletions() finishes the deletion at the next start.
Result<Removal> DeleteUser(Engine &engine, const QString &user);

// At start: what a deletion stopped with the process left. A listed user's folder holding the
// marker is a deletion that did not reach the settings: it is finished. An unlisted user's
// folder holding it is removed. A listed user without a folder gets an empty one back. The
// problems met, each saying what failed and what to do.
QStringList FinishInterruptedDeletions(Engine &engine);

// A folder of that name holding the marker, left by a deletion, goes before an account of the
// name is made (which would otherwise reuse it and be deleted at the next start). Fails when it
// is there and cannot be removed.
Outcome DiscardDeletionLeftover(const BlackBox &blackBox, const QString &user);

// Deletes every listed user's two Black box logs for the ISP, then, in one transaction, takes
// the ISP out of the ISP list (the other names in their order) and deletes every user's section
// for the ISP and the ISP's own section. Missing logs and sections are passed over. Only the ISP
// of exactly that name is touched: "A" spares "A.B".
Result<Removal> RemoveIsp(Engine &engine, const QString &isp);

// The names as the Setup lists show them: alphabetical without regard to case (names that
// differ only in case in a fixed order among themselves).
QStringList SortedNames(QStringList names);
// The user list's names, sorted; nullopt when the list cannot be read.
std::optional<QStringList> ListedUsers(const Settings &settings);
// The ISP list's names (decoded from their stored form), sorted; nullopt when unreadable.
std::optional<QStringList> ListedIsps(const Settings &settings);
