#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The longest duration the "hhh:mm:ss" digits can show: 999:59:59.
inline constexpr qint32 LargestHms = 999 * 3600 + 59 * 60 + 59;

// "hhh:mm:ss" with at least three digits of hours; "000:00:00" for negative values and for
// anything past 999:59:59.
QString FormatHms(qint32 seconds);
// As FormatHms, but a sum past 999:59:59 shows as 999:59:59 rather than as none.
QString FormatHmsCapped(qint64 seconds);
// "2 hours, 2 minutes and 2 seconds." style phrase; 0 and 1 take the singular.
QString DurationPhrase(qint32 seconds);
// Reads a DurationPhrase from *pos of text ("<n> hour(s), <n> minute(s) and <n> second(s)." and
// its shorter forms, either word form for any number): the seconds, and *pos moved past the full
// stop. nullopt, *pos unchanged, when no phrase stands there.
std::optional<qint64> ReadDurationPhrase(QStringView text, qsizetype *pos);
// The same on the bytes of a UTF-8 text, read alike: the phrase's words and digits are ASCII.
std::optional<qint64> ReadDurationPhrase(QByteArrayView text, qsizetype *pos);
// Reads a FormatHms text back; parts without digits count as 0.
qint32 ParseHms(const QString &text);
