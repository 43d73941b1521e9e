#include "base/Clock.h"

#include <time.h>

QTime Clock::timeOfDay() const
{
    const QTime t = localNow().time();
    return QTime(t.hour(), t.minute(), t.second());
}

qint64 Clock::SecondsSinceStart() const
{
    // Rounded to the nearest whole second, halves to the even neighbour.
    const qint64 milliseconds = bootMilliseconds();
    qint64 seconds = milliseconds / 1000;
    const qint64 rest = milliseconds % 1000;
    if (rest > 500 || (rest == 500 && (seconds % 2) != 0))
        ++seconds;
    return seconds;
}

QDateTime Clock::localNow() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::bootMilliseconds() const
{
    // CLOCK_BOOTTIME goes on counting while the machine sleeps, so a connection that stays up
    // across a suspend is timed for the time it was up.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
