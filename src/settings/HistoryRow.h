#pragma once

#include <QString>

#include <optional>

// One row of the connection history: a connection as it ended, or a refused login.
struct HistoryRow
{
    QString user;
    QString isp;          // the entry name, as the connection gave it
    qint64 start = 0;     // UTC seconds since the epoch: when the connection was first seen
    qint64 end = 0;       // UTC seconds since the epoch: when it was found gone (or last counted)
    qint32 utcOffset = 0; // the local time's offset from UTC at the start, in seconds
    qint64 seconds = 0;   // the seconds counted (a refused login: the 15 its line says)
    std::optional<qint64> bytesReceived; // nullopt: the link did not say
    std::optional<qint64> bytesSent;
    QString mark; // as the Black box line has it: "", "*", "(login timeout)", ...

    bool operator==(const HistoryRow &) const = default;
};
