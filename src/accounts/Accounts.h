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
