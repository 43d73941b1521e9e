#include "SortedNames.h"

#include "IspName.h"
#include "NameLists.h"

#include <algorithm>

namespace {

QStringList sorted(QStringList names)
{
    // Letter case decides only between names that are otherwise equal, so the order is the
    // same at every opening.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

} // namespace

QStringList SortedNames(const std::optional<QString> &userList)
{
    return userList ? sorted(NameLists::Names(*userList)) : QStringList();
}

QStringList SortedIspNames(const std::optional<QString> &ispList)
{
    QStringList names;
    if (ispList) {
        for (const QString &token : NameLists::Names(*ispList))
            names.append(IspNameFromToken(token));
    }
    return sorted(std::move(names));
}
