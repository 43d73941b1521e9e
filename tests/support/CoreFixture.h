#pragma once

#include "EngineFixture.h"
#include "accounts/Accounts.h"

// The engine's fixture with the Supervisor's account made as the program makes it at start.
struct CoreFixture : EngineFixture
{
    explicit CoreFixture(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 15, 2)))
        : EngineFixture(std::move(start), Supervisor::Left)
    {
        EnsureSupervisorAccount(settings, blackBox);
    }
};
