#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The names of a stored user list, sorted alphabetically without regard to case.
QStringList SortedNames(const std::optional<QString> &userList);
// The ISP names of a stored ISP list (which holds their tokens), sorted the same way.
QStringList SortedIspNames(const std::optional<QString> &ispList);
