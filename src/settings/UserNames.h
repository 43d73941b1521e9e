/*
 * Holds two user names as inline constants, so all files including it share one object of each.
 */
#pragma once

#include <QString>

inline const QString SupervisorName = QStringLiteral("Supervisor");
inline const QString NoUserName = QStringLiteral("__NOUSER__");
