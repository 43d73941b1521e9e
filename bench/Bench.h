#pragma once

// What the benchmarks share: a step timed, the least and the median of its samples, rounds of
// steps run alternated, the floor of the readers of a log, and a settings store on the disk the
// bench is run from.

#include "blackbox/LineFormat.h"
#include "settings/SettingsStore.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace Bench {

// How long step takes, in milliseconds of the monotonic clock.
inline double Milliseconds(const std::function<void()> &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

struct Figures
{
    double least;
    double median;
};

inline Figures FiguresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2]};
}

inline double Median(std::vector<double> samples)
{
    return FiguresOf(std::move(samples)).median;
}

// Runs each step once a round, `rounds` rounds after one that warms the caches and the allocator
// and is not counted: in the order given in one round, the other way round in the next, so that
// no step always runs after the same one. A step returns the milliseconds it measured (it may do
// work around them that is not counted); the samples of each step, in the order of the steps.
inline std::vector<std::vector<double>>
AlternatedRounds(int rounds, const std::vector<std::function<double()>> &steps)
{
    std::vector<std::vector<double>> samples(steps.size());
    for (int round = -1; round < rounds; ++round) {
        if (round == 0) {
            for (std::vector<double> &s : samples)
                s.clear();
        }
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const std::size_t step = round % 2 == 0 ? k : steps.size() - 1 - k;
            samples[step].push_back(steps[step]());
        }
    }
    return samples;
}

// The floor of the readers of a log: what any reader of its lines must do at least, read the file
// and make a string of each line. The number of lines, or -1 when the file cannot be read.
inline qsizetype ReadAndSplit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    QStringList lines;
    LineFormat::ForEachLine(QByteArrayView(bytes),
                            [&](QByteArrayView line) { lines.append(QString::fromUtf8(line)); });
    return lines.size();
}

// A settings store in a new folder under the current one: on the disk the bench is run from, as
// the user's store is on the user's disk. The folder goes with it.
struct Store
{
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-XXXXXX")};
    SettingsStore store;

    // Whether the folder and the store could be made.
    bool open()
    {
        return dir.isValid() && store.open(dir.path() + QStringLiteral("/settings.sqlite")) !=
                                    SettingsStore::OpenResult::Failed;
    }
};

} // namespace Bench
