#pragma once

#include "settings/PeriodKeys.h"

#include <QStringList>

class SettingsStore;

// Rolls a period over the pairs of the given users and ISPs (by their tokens) and over those
// ISPs: each current value becomes the last one, and the current values and the limit's flag go
// back to their defaults. Set-based statements, one per key of the period, in the caller's
// transaction. A key left at its default is absent: a current value that is absent makes the
// last one absent too, and the current values and the flag are deleted, not written as 0.
bool RollPeriod(SettingsStore &store, const PeriodKeys &period, const QStringList &users,
                const QStringList &ispTokens);
