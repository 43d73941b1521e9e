#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Settings;

// The users the login dialog offers, both for a login at connection and for identifying a user,
// sorted without regard to case; nullopt when the list cannot be read. (A refused login at
// connection is the engine's: Engine::RefuseLogin.)
std::optional<QStringList> UsersForLogin(Settings &settings);
