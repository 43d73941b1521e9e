/*
 * Loads both name boxes in silence and leaves them with nothing selected; a missing list counts as
 * empty.
 */
#include "ui/blackbox/NameBoxes.h"

#include "accounts/Removal.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillNameBoxes(const Settings &settings, QComboBox *users, QComboBox *isps)
{
    // The blockers last until the function returns, so they also cover the index resets.
    const QSignalBlocker blockUsers(users);
    const QSignalBlocker blockIsps(isps);
    users->addItems(ListedUsers(settings).value_or(QStringList()));
    isps->addItems(ListedIsps(settings).value_or(QStringList()));
    // Adding names selects the first one.
    users->setCurrentIndex(-1);
    isps->setCurrentIndex(-1);
}
