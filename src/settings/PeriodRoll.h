#pragma once

#include "settings/PeriodKeys.h"

#include <QStringList>

class SettingsStore;

// Rolls a period over the pairs of the given users and ISPs (by their tokens) and over those
// ISPs: every counter of the period (time, connections, bytes received and sent, the ISPs'
// totals) moves its current value to its last one and starts again from its default, and the
// period's flags go back to theirs. A key left at its default is absent: a current value that
// is absent makes the last one absent too, and the current values and the flags are deleted, not
// written as 0. Four set-based statements for all of the period's keys, in the caller's
// transaction; false when one fails (the caller then rolls back).
bool RollPeriod(SettingsStore &store, const PeriodKeys &period, const QStringList &users,
                const QStringList &ispTokens);

// Every key of both periods (each counter's current and last key, and the flags), case-folded,
// as a JSON array: the keys whose default is 0, which a roll leaves absent.
QString PeriodKeysJson();
