#include "base/IspName.h"

#include <QByteArray>
#include <QChar>
#include <QCryptographicHash>

#include <optional>

namespace {

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// What no stored or file form of a name may hold as it is: the escape itself, the separators of
// lists, sections and paths, and control characters. Lone surrogates too: left in the text they
// would all reach the store as the same replacement character and merge different names.
bool isStructural(char32_t c)
{
    return c == U'%' || c == U'\\' || c == U'/' || c < 0x20 || c == 0x7F || isSurrogate(c) ||
           QChar::category(c) == QChar::Other_Control;
}

// A token also escapes what case folding changes, so that the case-insensitive store keeps
// names apart that differ only in case.
bool needsEscape(char32_t c)
{
    return isStructural(c) || QChar::toCaseFolded(c) != c;
}

// UTF-8 bytes of a code point; surrogates take the three-byte form that well-formed UTF-8
// forbids, so that the escape stays reversible.
QByteArray utf8Bytes(char32_t c)
{
    QByteArray bytes;
    if (c < 0x80) {
        bytes.append(static_cast<char>(c));
    } else if (c < 0x800) {
        bytes.append(static_cast<char>(0xC0 | (c >> 6)));
        bytes.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        bytes.append(static_cast<char>(0xE0 | (c >> 12)));
        bytes.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        bytes.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        bytes.append(static_cast<char>(0xF0 | (c >> 18)));
        bytes.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        bytes.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        bytes.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return bytes;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // Only the uppercase digits that IspToken writes: a token has exactly one spelling.
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// One code point from the escaped bytes at position, in the shortest form only; nullopt when
// the bytes do not form one.
std::optional<char32_t> decodeUtf8(const QByteArray &bytes, qsizetype *position)
{
    const auto lead = static_cast<unsigned char>(bytes.at(*position));
    int length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1Fu;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0Fu;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (*position + length > bytes.size())
        return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes.at(*position + i));
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3Fu);
    }
    if (c < smallest || c > 0x10FFFF)
        return std::nullopt;
    *position += length;
    return c;
}

void appendCodePoint(QString *text, char32_t c)
{
    if (c >= 0x10000) {
        text->append(QChar(QChar::highSurrogate(c)));
        text->append(QChar(QChar::lowSurrogate(c)));
    } else {
        text->append(QChar(static_cast<char16_t>(c)));
    }
}

// The code point at position: a surrogate pair as one, a lone surrogate as itself; *units says
// how many UTF-16 units it takes.
char32_t codePointAt(const QString &text, qsizetype position, qsizetype *units)
{
    const QChar unit = text.at(position);
    if (unit.isHighSurrogate() && position + 1 < text.size() &&
        text.at(position + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(unit, text.at(position + 1));
    }
    *units = 1;
    return unit.unicode();
}

// Writes each code point that `escaped` picks as %XX escapes of its UTF-8 bytes.
QString escapeWhere(const QString &name, bool (*escaped)(char32_t c, qsizetype position))
{
    static const char hexDigits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        qsizetype units = 1;
        const char32_t c = codePointAt(name, i, &units);
        if (escaped(c, i)) {
            for (const char byte : utf8Bytes(c)) {
                const auto b = static_cast<unsigned char>(byte);
                out.append(QLatin1Char('%'));
                out.append(QLatin1Char(hexDigits[b >> 4]));
                out.append(QLatin1Char(hexDigits[b & 0x0F]));
            }
        } else {
            out.append(name.mid(i, units));
        }
        i += units - 1;
    }
    return out;
}

} // namespace

// The empty name (an entry name of blanks only, once trimmed) gets a token of its own, a lone
// '%' that no other name can give: an empty item would end every walk of the ISP list early.
QString IspToken(const QString &ispName)
{
    if (ispName.isEmpty())
        return QStringLiteral("%");
    return escapeWhere(ispName, [](char32_t c, qsizetype) { return needsEscape(c); });
}

QString IspFileStem(const QString &ispName)
{
    if (ispName.isEmpty())
        return QStringLiteral("%");
    const QString stem = escapeWhere(ispName, [](char32_t c, qsizetype position) {
        return isStructural(c) || (position == 0 && c == U'.');
    });
    const QByteArray bytes = stem.toUtf8();
    if (bytes.size() <= IspFileStemMaxBytes)
        return stem;
    // Cut between whole code points and whole escapes, leaving room for the hash.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
    const qsizetype room = IspFileStemMaxBytes - 2 - hash.size();
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < stem.size()) {
        qsizetype units = 1;
        qsizetype size = 0;
        if (stem.at(end) == QLatin1Char('%')) {
            units = 3;
            size = 3;
        } else {
            size = utf8Bytes(codePointAt(stem, end, &units)).size();
        }
        if (used + size > room)
            break;
        used += size;
        end += units;
    }
    return stem.left(end) + QStringLiteral("%-") + hash;
}

QString IspNameFromBytes(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype position = 0;
    while (position < bytes.size()) {
        qsizetype next = position;
        const std::optional<char32_t> c = decodeUtf8(bytes, &next);
        // UTF-8 of a surrogate is not well formed, and would meet the escape of a byte.
        if (c && !isSurrogate(*c)) {
            appendCodePoint(&name, *c);
            position = next;
        } else {
            name.append(QChar(
                static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes.at(position)))));
            ++position;
        }
    }
    return name;
}

// Only a token that IspToken could have written is decoded, so IspToken(IspNameFromToken(t))
// gives t back for every token; anything else (a raw '%' or '\', an uppercase letter, a
// lowercase or broken escape, escaped bytes that are no code point or name one that needs no
// escape) is returned as it is.
QString IspNameFromToken(const QString &token)
{
    if (token == QLatin1String("%"))
        return QString();
    QString name;
    name.reserve(token.size());
    qsizetype i = 0;
    while (i < token.size()) {
        if (token.at(i) != QLatin1Char('%')) {
            qsizetype units = 1;
            const char32_t c = codePointAt(token, i, &units);
            if (needsEscape(c))
                return token;
            name.append(token.mid(i, units));
            i += units;
            continue;
        }
        // A run of escapes: the bytes of one or more code points.
        QByteArray bytes;
        while (i < token.size() && token.at(i) == QLatin1Char('%')) {
            if (i + 2 >= token.size())
                return token;
            const int high = hexValue(token.at(i + 1));
            const int low = hexValue(token.at(i + 2));
            if (high < 0 || low < 0)
                return token;
            bytes.append(static_cast<char>(high * 16 + low));
            i += 3;
        }
        qsizetype position = 0;
        while (position < bytes.size()) {
            const std::optional<char32_t> c = decodeUtf8(bytes, &position);
            if (!c || !needsEscape(*c))
                return token;
            // Two escaped halves would make a pair that IspToken writes as one code point.
            if (QChar::isLowSurrogate(*c) && !name.isEmpty() && name.back().isHighSurrogate())
                return token;
            appendCodePoint(&name, *c);
        }
    }
    return name;
}
