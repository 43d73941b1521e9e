// Measures, side by side in one run: one durable single-row commit of the settings store (the
// floor), a timed tick for 1 user x 1 ISP and for 50 users x 20 ISPs, an idle tick, and a day
// roll-over for 100 users x 50 ISPs. Prints each figure and its ratio to the floor.
//
// Run from a folder on the disk the program will use (the store's commits are fsync'd, so a
// tmpfs gives meaningless floors): bench_engine [iterations]
#include "CommitObserver.h"
#include "FakeClock.h"
#include "FakeProbe.h"
#include "RecordingWindows.h"
#include "accounts/Accounts.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(const std::function<void()> &step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct World
{
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-XXXXXX")};
    SettingsStore store;
    Settings settings{store};
    NameLists names{settings};
    BlackBox blackBox{settings, names, dir.path() + QStringLiteral("/blackbox")};
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    FakeProbe probe;
    RecordingWindows windows;
    Engine engine{settings, names, blackBox, clock, probe};

    World(int users, int isps)
    {
        store.open(dir.path() + QStringLiteral("/settings.sqlite"));
        engine.setWindows(&windows);
        engine.BeginStartup();
        EnsureSupervisorAccount(settings, blackBox);
        SettingsStore::Transaction transaction(store);
        QString userList = settings.GetUserList().value_or(QString());
        for (int u = 1; u < users; ++u)
            userList = NameLists::Appended(userList, QStringLiteral("User%1").arg(u));
        settings.SetUserList(userList);
        QString ispList;
        for (int i = 0; i < isps; ++i)
            ispList = NameLists::Appended(ispList, IspToken(ispName(i)));
        settings.SetIspList(ispList);
        names.NextName(QString());
        for (QString user = names.NextName(userList); !user.isEmpty();
             user = names.NextName(userList)) {
            for (int i = 0; i < isps; ++i) {
                settings.SetDayTime(user, ispName(i), 100 + i);
                settings.SetBillingPeriodTime(user, ispName(i), 1000 + i);
                settings.SetDayNbConnect(user, ispName(i), 2);
            }
        }
        transaction.commit();
    }
    static QString ispName(int i) { return QStringLiteral("ISP %1").arg(i); }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(5, atoi(argv[1])) : 300;

    // The floor and the two timed ticks are sampled in turn, so that the disk's mood at any one
    // moment weighs on all three alike.
    World floorWorld(1, 1);
    World small(1, 1);
    World large(50, 20);
    small.probe.up(World::ispName(0));
    large.probe.up(World::ispName(10));
    small.engine.tick(); // the connections' first ticks: counts and start values
    large.engine.tick();
    int n = 0;
    std::vector<double> floorSamples, smallSamples, largeSamples;
    for (int i = 0; i < iterations; ++i) {
        floorSamples.push_back(microseconds([&] {
            floorWorld.store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"),
                                      QString::number(++n));
        }));
        smallSamples.push_back(microseconds([&] {
            small.clock.advance(1);
            small.engine.tick();
        }));
        largeSamples.push_back(microseconds([&] {
            large.clock.advance(1);
            large.engine.tick();
        }));
    }
    const double floor = median(floorSamples);
    const double tickSmall = median(smallSamples);
    const double tickLarge = median(largeSamples);

    double idle = 0;
    bool idleWrote = false;
    {
        World w(50, 20);
        CommitObserver observer(w.dir.path() + QStringLiteral("/settings.sqlite"));
        const qint64 before = observer.version();
        std::vector<double> samples;
        for (int i = 0; i < iterations; ++i)
            samples.push_back(microseconds([&] {
                w.clock.advance(1);
                w.engine.tick();
            }));
        idle = median(samples);
        idleWrote = before < 0 || observer.version() != before;
    }

    double roll = 0;
    {
        World w(100, 50);
        std::vector<double> samples;
        for (int i = 0; i < std::max(3, iterations / 50); ++i)
            samples.push_back(microseconds([&] {
                w.clock.advance(86400);
                w.engine.CheckDayChange();
            }));
        roll = median(samples);
    }

    std::printf("%d samples each, medians\n", iterations);
    std::printf("durable single-row commit (floor)   %10.1f us   1.00x\n", floor);
    std::printf("timed tick, 1 user x 1 ISP           %10.1f us   %.2fx\n", tickSmall,
                tickSmall / floor);
    std::printf("timed tick, 50 users x 20 ISPs       %10.1f us   %.2fx\n", tickLarge,
                tickLarge / floor);
    std::printf("idle tick (no connection)            %10.1f us   %.2fx   %s\n", idle, idle / floor,
                idleWrote ? "WROTE TO THE STORE" : "wrote nothing");
    std::printf("day roll-over, 100 users x 50 ISPs   %10.1f us   %.2fx\n", roll, roll / floor);
    std::printf("large tick / small tick              %.2fx\n", tickLarge / tickSmall);
    return idleWrote ? 1 : 0;
}
