#include "settings/SettingsBase.h"

#include "base/IspName.h"

#include <limits>

QString SettingsBase::userSection(const QString &user)
{
    return QStringLiteral("Users\\") + user;
}

QString SettingsBase::ispSection(const QString &isp)
{
    return ispSectionOfToken(IspToken(isp));
}

QString SettingsBase::pairSection(const QString &user, const QString &isp)
{
    return pairSectionOfToken(user, IspToken(isp));
}

QString SettingsBase::ispSectionOfToken(const QString &ispToken)
{
    return QStringLiteral("ISP\\") + ispToken;
}

QString SettingsBase::pairSectionOfToken(const QString &user, const QString &ispToken)
{
    return userSection(user) + QLatin1Char('\\') + ispToken;
}

namespace {

// Writing is canonical (QString::number: no leading zeros, no '+'), reading is a little more
// lenient: leading zeros ("007") and "-0" are accepted, since they can only mean one number.
// Blanks, a '+', a fraction or a value outside the range of Integer are not.
template <typename Integer> std::optional<Integer> parseInteger(const QString &text)
{
    qsizetype position = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        position = 1;
    if (position == text.size())
        return std::nullopt;

    // The magnitude of the most negative value is one more than the largest positive one.
    const quint64 limit = quint64(std::numeric_limits<Integer>::max()) + (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (; position < text.size(); ++position) {
        const char16_t c = text.at(position).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<Integer>(magnitude);
    // -magnitude without passing through a positive value that Integer cannot hold.
    return magnitude == 0 ? Integer(0)
                          : static_cast<Integer>(-static_cast<Integer>(magnitude - 1) - 1);
}

} // namespace

std::optional<qint32> SettingsBase::parseInt(const QString &text)
{
    return parseInteger<qint32>(text);
}

std::optional<qint64> SettingsBase::parseInt64(const QString &text)
{
    return parseInteger<qint64>(text);
}

std::optional<qint32> SettingsBase::getInt(const QString &section, const char *key,
                                           qint32 def) const
{
    const std::optional<QString> text =
        m_store.GetValue(section, QLatin1String(key), QString::number(def));
    if (!text)
        return std::nullopt;
    return parseInt(*text);
}

std::optional<qint64> SettingsBase::getInt64(const QString &section, const char *key,
                                             qint64 def) const
{
    const std::optional<QString> text =
        m_store.GetValue(section, QLatin1String(key), QString::number(def));
    if (!text)
        return std::nullopt;
    return parseInt64(*text);
}

std::optional<QString> SettingsBase::getText(const QString &section, const char *key) const
{
    return m_store.GetValue(section, QLatin1String(key), QString());
}

bool SettingsBase::putInt(const QString &section, const char *key, qint32 value)
{
    return m_store.PutValue(section, QLatin1String(key), QString::number(value));
}

bool SettingsBase::putInt64(const QString &section, const char *key, qint64 value)
{
    return m_store.PutValue(section, QLatin1String(key), QString::number(value));
}

bool SettingsBase::putText(const QString &section, const char *key, const QString &value)
{
    return m_store.PutValue(section, QLatin1String(key), value);
}
