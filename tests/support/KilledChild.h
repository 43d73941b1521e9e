#pragma once

#include "EngineFixture.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// A child process that dies without any clean-up, as kill -9 or a power loss would leave it.
constexpr int Killed = 42;

// Runs story in a child process that dies without any clean-up (as kill -9 or a power loss
// would leave it) when it calls `die`; the parent goes on afterwards as a fresh start over the
// same store and Black box. The child reopens the store first, so the two processes never
// share one SQLite connection.
inline bool runKilled(EngineFixture &f, const std::function<void()> &story)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (f.store.open(f.storeFile()) == SettingsStore::OpenResult::Failed)
            ::_exit(2);
        story();
        ::_exit(3); // the story ended without dying
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != Killed)
        return false;
    return f.store.open(f.storeFile()) != SettingsStore::OpenResult::Failed;
}

[[noreturn]] inline void die()
{
    ::_exit(Killed);
}

// Killed while the connection on isp was timed for `ticks` seconds, from the fixture's clock on
// (the store keeps its live row); false when the story did not go so.
inline bool killedWhileTimed(EngineFixture &f, const QString &isp, int ticks = 5)
{
    return runKilled(f, [&] {
        f.probe.up(isp);
        f.ticks(ticks);
        die();
    });
}
