#pragma once

#include "FakeClock.h"
#include "FakeProbe.h"
#include "RecordingWindows.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/UserNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A real settings database and Black box folder in a temporary data folder, with the engine
// wired to a fake clock, probe and windows. US regional forms, so log lines are predictable.
// Links nothing above the engine: the Supervisor's account, which the accounts layer makes at
// start, is written here as that layer leaves it (CoreFixture makes it through that layer).
struct EngineFixture
{
    QTemporaryDir dir;
    SettingsStore store;
    Settings settings{store};
    NameLists names{settings};
    BlackBox blackBox{settings, names, dir.path() + QStringLiteral("/blackbox"),
                      QLocale(QLocale::English, QLocale::UnitedStates)};
    FakeClock clock;
    FakeProbe probe;
    RecordingWindows windows;
    Engine engine{settings, names, blackBox, clock, probe};

    enum class Supervisor { Written, Left };
    explicit EngineFixture(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 15, 2)),
                           Supervisor supervisor = Supervisor::Written)
        : clock(std::move(start))
    {
        const auto opened = store.open(dir.path() + QStringLiteral("/settings.sqlite"));
        if (opened == SettingsStore::OpenResult::Failed)
            qFatal("cannot open the test store: %s", qPrintable(store.lastError()));
        engine.setWindows(&windows);
        engine.BeginStartup();
        if (supervisor == Supervisor::Written)
            writeSupervisor();
    }

    // The Supervisor's account as the accounts layer makes it at start; again after the store
    // was opened on another file.
    void writeSupervisor()
    {
        static_cast<void>(blackBox.CreateUserFolder(SupervisorName));
        settings.SetUserList(
            NameLists::Appended(settings.GetUserList().value_or(QString()), SupervisorName));
        settings.SetPassword(SupervisorName, QString());
    }

    void addUser(const QString &user)
    {
        settings.SetUserList(NameLists::Appended(settings.GetUserList().value_or(QString()), user));
        static_cast<void>(blackBox.CreateUserFolder(user));
    }
    // An ISP already known, with its billing day.
    void addIsp(const QString &isp, int resetDate = 1)
    {
        settings.SetIspList(
            NameLists::Appended(settings.GetIspList().value_or(QString()), IspToken(isp)));
        settings.SetResetDate(isp, resetDate);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine.tick();
            clock.advance(1);
        }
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
