#include "base/DurationFormat.h"

#include <algorithm>

namespace {

// The words of a duration phrase after each number, written and read alike.
struct PhraseWords
{
    QLatin1StringView singular;
    QLatin1StringView plural;
};
constexpr PhraseWords HourWords{QLatin1StringView(" hour, "), QLatin1StringView(" hours, ")};
constexpr PhraseWords MinuteWords{QLatin1StringView(" minute and "),
                                  QLatin1StringView(" minutes and ")};
constexpr PhraseWords SecondWords{QLatin1StringView(" second."), QLatin1StringView(" seconds.")};

QString counted(qint32 value, const PhraseWords &words)
{
    return QString::number(value) + (value > 1 ? words.plural : words.singular);
}

// Leading blanks, then ASCII digits up to the first other character; 0 when there are none.
qint32 numberAtStart(QStringView text)
{
    qsizetype position = 0;
    while (position < text.size() &&
           (text.at(position) == QLatin1Char(' ') || text.at(position) == QLatin1Char('\t')))
        ++position;
    qint32 value = 0;
    // The callers look at six characters at most, so the value cannot overflow.
    for (; position < text.size(); ++position) {
        const char16_t c = text.at(position).unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString FormatHms(qint32 seconds)
{
    if (seconds < 0 || seconds > LargestHms)
        return QStringLiteral("000:00:00");
    const qint32 hours = seconds / 3600;
    const qint32 minutes = seconds % 3600 / 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 3, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString FormatHmsCapped(qint64 seconds)
{
    return FormatHms(static_cast<qint32>(std::clamp<qint64>(seconds, 0, LargestHms)));
}

// No caller passes a value outside 0..999:59:59 in normal use. A negative duration can only
// come from a clock fault and reads as none at all ("0 second."); past 999 hours the phrase
// keeps its form with as many hours as there are, which stays true where FormatHms cannot.
QString DurationPhrase(qint32 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint32 hours = seconds / 3600;
    const qint32 minutes = seconds % 3600 / 60;
    const QString secondsPart = counted(seconds % 60, SecondWords);
    if (hours > 0)
        return counted(hours, HourWords) + counted(minutes, MinuteWords) + secondsPart;
    if (minutes > 0)
        return counted(minutes, MinuteWords) + secondsPart;
    return secondsPart;
}

namespace {

// One code unit of a text as a number: a UTF-16 unit, or a byte of UTF-8 or Latin-1.
constexpr char16_t unitOf(char16_t c)
{
    return c;
}
constexpr char16_t unitOf(char c)
{
    return char16_t(uchar(c));
}

// The phrase's grammar, on the code units of a text: ASCII digits and the phrase's words, which
// are ASCII, so that a UTF-16 text and the bytes of a UTF-8 one read alike. By hand: a log's
// lines are read by the thousand, and the library's comparisons cost more than the few
// characters they look at.
template <typename Char>
std::optional<qint64> readPhrase(const Char *const s, const qsizetype size, qsizetype *pos)
{
    qsizetype p = *pos;
    const auto readNumber = [&](qint64 *value) {
        const qsizetype from = p;
        qint64 v = 0;
        while (p < size && p - from < 10 && unitOf(s[p]) >= u'0' && unitOf(s[p]) <= u'9')
            v = v * 10 + (unitOf(s[p++]) - u'0');
        *value = v;
        return p > from;
    };
    const auto standsAt = [&](QLatin1StringView word) {
        if (word.size() > size - p)
            return false;
        const char *w = word.data();
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (unitOf(s[p + i]) != unitOf(w[i]))
                return false;
        }
        return true;
    };
    const auto readWords = [&](const PhraseWords &words) {
        // Both forms begin with a blank and the unit's first letter: most tries end there.
        if (size - p < 2 || unitOf(s[p + 1]) != unitOf(words.singular[1].toLatin1()))
            return false;
        // The plural first: " hour" is a prefix of " hours".
        for (const QLatin1StringView word : {words.plural, words.singular}) {
            if (standsAt(word)) {
                p += word.size();
                return true;
            }
        }
        return false;
    };

    qint64 total = 0;
    qint64 value = 0;
    if (!readNumber(&value))
        return std::nullopt;
    if (readWords(HourWords)) {
        total += value * 3600;
        if (!readNumber(&value))
            return std::nullopt;
    }
    if (readWords(MinuteWords)) {
        total += value * 60;
        if (!readNumber(&value))
            return std::nullopt;
    }
    if (!readWords(SecondWords))
        return std::nullopt;
    total += value;
    *pos = p;
    return total;
}

} // namespace

std::optional<qint64> ReadDurationPhrase(QStringView text, qsizetype *pos)
{
    return readPhrase(text.utf16(), text.size(), pos);
}

std::optional<qint64> ReadDurationPhrase(QByteArrayView text, qsizetype *pos)
{
    return readPhrase(text.data(), text.size(), pos);
}

qint32 ParseHms(const QString &text)
{
    const QStringView view(text);
    const qint32 hours = numberAtStart(view.left(3));
    const qint32 minutes = view.size() > 4 ? numberAtStart(view.mid(4, 6)) : 0;
    const qint32 seconds = numberAtStart(view.right(2));
    return hours * 3600 + minutes * 60 + seconds;
}
