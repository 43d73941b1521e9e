#pragma once

#include "DataFolderFixture.h"
#include "FakeClock.h"
#include "FakeProbe.h"
#include "RecordingWindows.h"
#include "engine/Engine.h"
#include "settings/UserNames.h"

#include <QTest>

// A real settings database and Black box folder in a temporary data folder, with the engine
// wired to a fake clock, probe and windows. US regional forms, so log lines are predictable.
// Links nothing above the engine: the Supervisor's account, which the accounts layer makes at
// start, is written here as that layer leaves it (CoreFixture makes it through that layer).
struct EngineFixture : DataFolderFixture
{
    FakeClock clock;
    FakeProbe probe;
    RecordingWindows windows;
    Engine engine{settings, names, blackBox, clock, probe};

    enum class Supervisor { Written, Left };
    explicit EngineFixture(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 15, 2)),
                           Supervisor supervisor = Supervisor::Written)
        : clock(std::move(start))
    {
        openStore();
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
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine.tick();
            clock.advance(1);
        }
    }
};
