#pragma once

#include <QString>

#include <optional>

// A number of bytes as a person reads it: below 1000 the bytes themselves ("512 bytes"), above
// in decimal units (1 kB = 1000 bytes, 1 MB = 10^6, 1 GB = 10^9, 1 TB = 10^12, as providers
// bill) with three significant digits ("12.3 kB", "456 MB", "1.23 GB"), in the language's units
// and decimal sign. A negative count (which a counter never holds) is shown with its sign.
QString FormatBytes(qint64 bytes);

// A volume as its limits count it: the bytes received and sent together, kept at the largest
// count rather than passing it; nullopt when either is not known.
std::optional<qint64> VolumeOf(std::optional<qint64> received, std::optional<qint64> sent);
