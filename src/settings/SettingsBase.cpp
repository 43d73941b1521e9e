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

// Writing is canonical (QString::number: no leading zeros, no '+'), reading is a little more
// lenient: leading zeros ("007") and "-0" are accepted, since they can only mean one number.
// Blanks, a '+', a fraction or a value outside the signed 32-bit range are not.
std::optional<qint32> SettingsBase::parseInt(const QString &text)
{
    qsizetype position = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        position = 1;
    if (position == text.size())
        return std::nullopt;

    // The magnitude of the most negative value is one more than the largest positive one.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    qint64 magnitude = 0;
    for (; position < text.size(); ++position) {
        const char16_t c = text.at(position).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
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

std::optional<QString> SettingsBase::getText(const QString &section, const char *key) const
{
    return m_store.GetValue(section, QLatin1String(key), QString());
}

bool SettingsBase::putInt(const QString &section, const char *key, qint32 value)
{
    return m_store.PutValue(section, QLatin1String(key), QString::number(value));
}

bool SettingsBase::putText(const QString &section, const char *key, const QString &value)
{
    return m_store.PutValue(section, QLatin1String(key), value);
}
