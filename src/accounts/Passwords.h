#pragma once

#include <QString>

#include <optional>

class Settings;

// Stored passwords are Argon2id hashes in libsodium's string form (salt and limits inside), or
// "" for an account without a password. Nothing can turn a stored value back into a password.

// The stored form of a new password: "" for "", otherwise a fresh salted hash made with
// libsodium's interactive limits. nullopt when hashing failed (out of memory).
std::optional<QString> HashPassword(const QString &password);

// True when the typed password matches the stored value. "" matches only an empty entry; a hash
// matches only its password; any other stored value (a hand edit, an older program's form, a
// hash whose cost is above the one this program writes) matches nothing.
bool VerifyPassword(const QString &stored, const QString &typed);

// True when the stored value is a password hash this program can check.
bool IsPasswordHash(const QString &stored);

// The user's stored password checked against a typed one; false when it cannot be read.
bool CheckUserPassword(const Settings &settings, const QString &user, const QString &typed);

// Hashes and stores a user's new password; false when hashing or storing failed (the old
// password then stays in force).
bool SetUserPassword(Settings &settings, const QString &user, const QString &password);
