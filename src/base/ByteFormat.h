#pragma once

#include <QString>

#include <optional>

// A number of bytes as a person reads it: below 1000 the bytes themselves ("512 bytes"), above
// in decimal units (1 kB = 1000 bytes, 1 MB = 10^6, 1 GB = 10^9, 1 TB = 10^12, as providers
// bill) with three significant digits ("12.3 kB", "456 MB", "1.23 GB"), in the language's units
// and decimal sign. A negative count (which a counter never holds) is shown with its sign.
QString FormatBytes(qint64 bytes);

// What FormatBytes shows of a count, as numbers: the unit (-1 for bytes themselves, then kB up
// to TB), the decimals and the figure scaled by them. Two counts show the same text exactly when
// these are equal, so that a text made every second is made again only when it changes.
struct ShownBytes
{
    int unit = -1;
    int decimals = 0;
    bool negative = false;
    quint64 scaled = 0;
    bool operator==(const ShownBytes &) const = default;
};
ShownBytes ShowBytes(qint64 bytes);
QString FormatBytes(const ShownBytes &shown);

// A volume as its limits count it: the bytes received and sent together, kept at the largest
// count rather than passing it; nullopt when either is not known.
std::optional<qint64> VolumeOf(std::optional<qint64> received, std::optional<qint64> sent);
