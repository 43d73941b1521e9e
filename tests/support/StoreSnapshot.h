#pragma once

#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QStringList>

// Every key of the store as "section/key=text" ("<absent>" for a key never written), for the
// given user and ISP: what a test compares to say that nothing at all was stored.
inline QStringList StoreSnapshot(const SettingsStore &store, const QString &user,
                                 const QString &isp)
{
    QStringList lines;
    for (const SettingsKey &key : Settings::Keys) {
        QString section;
        switch (key.kind) {
        case SettingsKey::Setup:
            section = QStringLiteral("Setup");
            break;
        case SettingsKey::Users:
            section = QStringLiteral("Users");
            break;
        case SettingsKey::ISP:
            section = QStringLiteral("ISP");
            break;
        case SettingsKey::User:
            section = SettingsBase::userSection(user);
            break;
        case SettingsKey::Isp:
            section = SettingsBase::ispSection(isp);
            break;
        case SettingsKey::Pair:
            section = SettingsBase::pairSection(user, isp);
            break;
        }
        const QString absent = QStringLiteral("<absent>");
        lines << section + QLatin1Char('/') + QLatin1String(key.key) + QLatin1Char('=') +
                     store.GetValue(section, QLatin1String(key.key), absent).value_or(absent);
    }
    return lines;
}
