#pragma once

#include "settings/SettingsStore.h"

#include <QString>

#include <optional>

// What the generated accessors of Settings stand on: section paths and the conversions between
// stored text and values. Each accessor is exactly one store operation.
class SettingsBase
{
public:
    explicit SettingsBase(SettingsStore &store) : m_store(store) {}

    SettingsStore &store() const { return m_store; }

    static QString userSection(const QString &user);
    static QString ispSection(const QString &isp);
    static QString pairSection(const QString &user, const QString &isp);
    // The same, from the ISP's token (IspToken) already made.
    static QString ispSectionOfToken(const QString &ispToken);
    static QString pairSectionOfToken(const QString &user, const QString &ispToken);

    // A stored integer is a signed 32-bit decimal ("0", "-1", "3600"); anything else is a
    // failed read (nullopt), as is a store that cannot be read.
    static std::optional<qint32> parseInt(const QString &text);
    // The same for a signed 64-bit value (byte counts).
    static std::optional<qint64> parseInt64(const QString &text);

protected:
    std::optional<qint32> getInt(const QString &section, const char *key, qint32 def) const;
    std::optional<qint64> getInt64(const QString &section, const char *key, qint64 def) const;
    std::optional<QString> getText(const QString &section, const char *key) const;
    bool putInt(const QString &section, const char *key, qint32 value);
    bool putInt64(const QString &section, const char *key, qint64 value);
    bool putText(const QString &section, const char *key, const QString &value);

private:
    SettingsStore &m_store;
};
