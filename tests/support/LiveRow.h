#pragma once

#include "settings/SettingsStore.h"

#include <QString>

// The user of the live row the store's file holds ("" when there is none, "?" when it cannot be
// read): what the next start would log with "*".
inline QString LiveRowUser(SettingsStore &store)
{
    const Result<std::optional<LiveConnection>> row = store.ReadLive();
    if (!row)
        return QStringLiteral("?");
    return *row ? (*row)->user : QString();
}

// A counter's value by the live row the file holds (-1 when there is none).
inline qint64 LiveRowValue(SettingsStore &store, const char *key)
{
    const Result<std::optional<LiveConnection>> row = store.ReadLive();
    if (!row || !*row)
        return -1;
    return (*row)->value(LiveConnection::counterOf(key));
}
