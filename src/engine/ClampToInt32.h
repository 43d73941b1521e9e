#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

// The stored counters are 32-bit: a sum past either end stays at that end rather than wrapping.
inline qint32 ClampToInt32(qint64 value)
{
    return static_cast<qint32>(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}
