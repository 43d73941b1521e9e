#pragma once

#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/UserNames.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// What the Black box stands on and nothing above it: a real settings database and Black box
// folder in a temporary data folder, the Supervisor listed with a folder of their own, US
// regional forms so that log lines are predictable. For the tests that link only the Black box
// layer (CoreFixture brings the engine).
struct BlackBoxFixture
{
    QTemporaryDir dir;
    SettingsStore store;
    Settings settings{store};
    NameLists names{settings};
    BlackBox blackBox{settings, names, dir.path() + QStringLiteral("/blackbox"),
                      QLocale(QLocale::English, QLocale::UnitedStates)};

    BlackBoxFixture()
    {
        const auto opened = store.open(dir.path() + QStringLiteral("/settings.sqlite"));
        if (opened == SettingsStore::OpenResult::Failed)
            qFatal("cannot open the test store: %s", qPrintable(store.lastError()));
        addUser(SupervisorName);
    }

    QString dataFolder() const { return dir.path(); }
    void addUser(const QString &user)
    {
        settings.SetUserList(NameLists::Appended(settings.GetUserList().value_or(QString()), user));
        if (const Outcome made = blackBox.CreateUserFolder(user); !made)
            qFatal("cannot make the test user's folder: %s", qPrintable(made.problem()));
    }
    // An ISP already known, with its billing day.
    void addIsp(const QString &isp, int resetDate = 1)
    {
        settings.SetIspList(
            NameLists::Appended(settings.GetIspList().value_or(QString()), IspToken(isp)));
        settings.SetResetDate(isp, resetDate);
    }
    QStringList logLines(const QString &user, const QString &isp, bool previous = false) const
    {
        QFile file(previous ? blackBox.previousLogPath(user, isp)
                            : blackBox.currentLogPath(user, isp));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    qint32 pair(std::optional<qint32> (Settings::*get)(const QString &, const QString &) const,
                const QString &user, const QString &isp) const
    {
        return (settings.*get)(user, isp).value_or(-999);
    }
    qint32 isp(std::optional<qint32> (Settings::*get)(const QString &) const,
               const QString &name) const
    {
        return (settings.*get)(name).value_or(-999);
    }
};
