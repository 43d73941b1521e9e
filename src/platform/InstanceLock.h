#pragma once

#include "base/Outcome.h"

#include <QString>

// One running program per data folder: an advisory flock(2) on <data folder>/quorvel.lock,
// held for the whole run and released by the kernel when the process ends, however it ends (so
// a crashed run leaves no stale lock). Whatever runtime folder or login a start comes from, it
// meets the lock of the store it would write. The file is never removed: a start that opened
// it just before a removal would lock a file that no longer has a name.
class InstanceLock
{
public:
    enum class State {
        Held, // this process holds the lock now
        Taken // another process holds it: another instance runs on this store
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Creates the data folder (private) when it is missing, then tries the lock without waiting.
    // Fails when the folder or the file could not be made, opened or locked, saying why.
    Result<State> take(const QString &dataFolder);
    void release();
    bool held() const { return m_fd >= 0; }
    QString fileName() const { return m_fileName; }

    static QString FileName(const QString &dataFolder);

private:
    int m_fd = -1;
    QString m_fileName;
};
