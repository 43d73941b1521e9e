#pragma once

#include "engine/EngineWindows.h"

#include <QHash>
#include <QString>

// Decides when to tell the person that a limit is near: once when the time left before a
// session, day or billing-period limit comes down to the notice's lead time, and not again
// until that limit's period starts over. A period starting over shows as its counter going
// down (a new session, the day or period roll-over, a reset); a changed limit, or time left
// growing past the lead time again, arms the notice anew too. Kept for the run only: after a
// restart a limit that is near is told once more.
class LimitNotices
{
public:
    // One timed tick's view of one limit of a pair: its counter and its limit (negative: none);
    // ahead: the lead time in seconds (0 or less: no notices). True when the notice is due now.
    // The same for a volume limit in bytes, ahead the bytes left at which the notice comes.
    bool Observe(const QString &user, const QString &isp, EngineWindows::Warning which,
                 qint64 counter, qint64 limit, qint64 ahead);

    // "5 minutes", "1 minute and 30 seconds", "45 seconds", "2 hours and 5 minutes". The plural
    // forms come from the installed catalogue, English's included (without it: "1 minutes").
    static QString LeftPhrase(qint32 seconds);
    // The notice's text for a limit with `left` seconds to go.
    static QString Text(EngineWindows::Warning which, qint32 left);
    // The notice's text for a volume limit once percent of it is used, left bytes to go.
    static QString VolumeText(EngineWindows::Warning which, qint32 percent, qint64 left);
    // The notice for a connection cut at a limit whose warning was already shown this day or
    // billing period.
    static QString ReachedText(EngineWindows::Warning which);

private:
    struct Seen
    {
        qint64 counter = 0;
        qint64 limit = 0;
        bool noticed = false;
    };
    QHash<QString, Seen> m_seen;
};
