#pragma once

// The memory a bench process holds, read from /proc/self/smaps_rollup: shared by the benches and
// by the floor programs they are measured against, which link Qt alone.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace Bench {

struct Memory
{
    long rss = 0;    // resident, kB
    long unique = 0; // private pages (clean and dirty), kB: what no other process shares
};

// This process's memory now; zeros when the file cannot be read.
inline Memory MemoryNow()
{
    Memory memory;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "Rss:")
            memory.rss = fields[1].toLong();
        else if (fields[0] == "Private_Clean:" || fields[0] == "Private_Dirty:")
            memory.unique += fields[1].toLong();
    }
    return memory;
}

} // namespace Bench
