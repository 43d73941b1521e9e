// Measures, alternated in one run: one durable single-row commit of the settings store (the
// floor) and a timed tick at 1 user x 1 ISP, 50 users x 20 ISPs and 1000 users x 100 ISPs (the
// user timed in the middle of the list), each as a ratio to the floor; the CPU a timed second
// costs; an idle tick; and the day's roll-over at 1000 x 100, in seconds: through the engine
// (the user timed in the middle of the list) over a day of use's store, and the roll's own
// transaction, the previous statements beside the current ones, over a day of use's store; and
// over one that the first schema's walk left (every key of every pair present at its default):
// its first roll with those rows kept, beside the upgrade that drops them and the roll after it.
//
// Every store is measured in the steady state a day of use runs in: its write-ahead log has
// filled and been checkpointed (and so restarted) at least twice before any sample is taken, so
// that commits write over the log's frames instead of growing a fresh file.
//
// Run from a folder on the disk the program will use (the store's commits are fsync'd, so a
// tmpfs gives meaningless floors): bench_engine [samples per round] [rounds] [upgraded rounds]
#include "CommitObserver.h"
#include "FakeClock.h"
#include "FakeProbe.h"
#include "RecordingWindows.h"
#include "accounts/Accounts.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "platform/LocalZone.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/PeriodRoll.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

using WallClock = std::chrono::steady_clock;

double threadCpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct Sample
{
    double wall = 0;
    double cpu = 0;
};

Sample measure(const std::function<void()> &step)
{
    const double cpu = threadCpuMicroseconds();
    const auto start = WallClock::now();
    step();
    return {std::chrono::duration<double, std::micro>(WallClock::now() - start).count(),
            threadCpuMicroseconds() - cpu};
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The checkpoint sequence number in the write-ahead log's header: it goes up each time the log
// restarts from its beginning after a checkpoint.
qint64 walRestarts(const QString &database)
{
    QFile wal(database + QStringLiteral("-wal"));
    if (!wal.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = wal.read(16);
    if (header.size() < 16)
        return -1;
    const auto *b = reinterpret_cast<const unsigned char *>(header.constData()) + 12;
    return (qint64(b[0]) << 24) | (qint64(b[1]) << 16) | (qint64(b[2]) << 8) | qint64(b[3]);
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
    QString timedUser = QStringLiteral("Supervisor");
    int floorValue = 0;

    World(int users, int isps)
    {
        store.open(database());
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
        for (int i = 0; i < isps; ++i) {
            settings.SetTotalDayTime(ispName(i), 500 + i);
            settings.SetTotalBillingPeriodTime(ispName(i), 5000 + i);
        }
        transaction.commit();
        if (users > 1)
            timedUser = QStringLiteral("User%1").arg(users / 2);
        windows.loginAs = timedUser;
    }
    QString database() const { return dir.path() + QStringLiteral("/settings.sqlite"); }
    static QString ispName(int i) { return QStringLiteral("ISP %1").arg(i); }

    void tick()
    {
        clock.advance(1);
        engine.tick();
    }
    void floorCommit()
    {
        store.PutValue(QStringLiteral("Setup"), QStringLiteral("XPos"),
                       QString::number(++floorValue));
    }
    // Steps until the log has restarted twice; false when it never did.
    bool settle(const std::function<void()> &step)
    {
        const qint64 first = walRestarts(database());
        for (int i = 0; i < 20000; ++i) {
            step();
            if (walRestarts(database()) >= first + 2)
                return true;
        }
        return false;
    }
};

// The store a day of use leaves at 1000 x 100: most pairs never connected and hold nothing;
// a few hundred hold the day's and the period's counters (time, connections, bytes) and last
// values; the Supervisor has limits on some ISPs; every ISP holds its totals.
void fillDayOfUse(Settings &settings, const QStringList &users, int isps)
{
    for (int n = 0; n < 300; ++n) {
        const QString &user = users.at((n * 37) % users.size());
        const QString isp = World::ispName((n * 13) % isps);
        settings.SetDayTime(user, isp, 600 + n);
        settings.SetLastDayTime(user, isp, 900 + n);
        settings.SetDayNbConnect(user, isp, 2);
        settings.SetLastDayNbConnect(user, isp, 3);
        settings.SetBillingPeriodTime(user, isp, 6000 + n);
        settings.SetBillingPeriodNbConnect(user, isp, 20);
        settings.SetDayReceived(user, isp, 50000000 + n);
        settings.SetDaySent(user, isp, 4000000 + n);
        settings.SetBillingPeriodReceived(user, isp, 900000000 + n);
        settings.SetBillingPeriodSent(user, isp, 80000000 + n);
        settings.SetLastSessionTime(user, isp, 300);
    }
    for (int i = 0; i < isps; i += 2) {
        settings.SetMaxDayTime(SupervisorName, World::ispName(i), 7200);
        settings.SetMaxBillingPeriodTime(SupervisorName, World::ispName(i), 72000);
        settings.SetElapsedDayTime(SupervisorName, World::ispName(i), 1);
    }
    for (int i = 0; i < isps; ++i) {
        settings.SetTotalDayTime(World::ispName(i), 5000 + i);
        settings.SetTotalBillingPeriodTime(World::ispName(i), 50000 + i);
        settings.SetTotalDayReceived(World::ispName(i), 700000000 + i);
        settings.SetTotalDaySent(World::ispName(i), 60000000 + i);
    }
}

// The store the first schema's walk left at 1000 x 100: it wrote every key of the periods of
// every listed pair (and ISP) at every roll, its default 0 included. Here every key of both
// periods' tables, current, last and flags, time and volume, holds "0" for every pair and every
// ISP (2 million rows), and a day of use's values are written over them. Written in the order of
// the table's key, in one transaction.
bool fillEveryKey(SettingsStore &store, const QStringList &users, int isps)
{
    QStringList pairKeys;
    QStringList ispKeys;
    for (const PeriodKeys &period : Periods) {
        for (const PeriodKeys::RolledCounter &c : period.pairCounters())
            pairKeys << QLatin1String(c.current) << QLatin1String(c.last);
        for (const char *flag : period.pairFlags())
            pairKeys << QLatin1String(flag);
        for (const PeriodKeys::RolledCounter &c : period.ispCounters())
            ispKeys << QLatin1String(c.current) << QLatin1String(c.last);
    }
    QStringList sections;
    for (const QString &user : users)
        for (int i = 0; i < isps; ++i)
            sections << SettingsBase::pairSection(user, World::ispName(i));
    const auto byFold = [](const QString &a, const QString &b) {
        return a.toCaseFolded().toUtf8() < b.toCaseFolded().toUtf8();
    };
    std::sort(sections.begin(), sections.end(), byFold);
    std::sort(pairKeys.begin(), pairKeys.end(), byFold);
    SettingsStore::Transaction transaction(store);
    bool stored = true;
    const QString zero = QStringLiteral("0");
    for (const QString &section : sections)
        for (const QString &key : pairKeys)
            stored = store.PutValue(section, key, zero) && stored;
    for (int i = 0; i < isps; ++i)
        for (const QString &key : ispKeys)
            stored =
                store.PutValue(SettingsBase::ispSection(World::ispName(i)), key, zero) && stored;
    Settings settings(store);
    fillDayOfUse(settings, users, isps);
    return transaction.commit() && stored;
}

// The same file as the first schema has it: the second schema's tables taken away and the
// version set back, so that the next open runs the upgrade.
bool asFirstSchema(const QString &file)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db,
                           "BEGIN; DROP TABLE live; DROP TABLE connection_history; DROP TABLE "
                           "history_coverage; PRAGMA user_version = 1; COMMIT",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    return ok;
}

// The roll as the previous version ran it, to measure against: three statements per key, each
// over every listed pair made from the two lists.
bool previousRoll(SettingsStore &store, const PeriodKeys &period, const QStringList &users,
                  const QStringList &tokens)
{
    static const QByteArray pairs = "WITH s(f) AS (SELECT 'users\\' || u.value || '\\' || "
                                    "i.value FROM json_each(?1) AS u, json_each(?2) AS i) ";
    static const QByteArray isp = "WITH s(f) AS (SELECT 'isp\\' || i.value FROM json_each(?2) "
                                  "AS i) ";
    static const QByteArray toLast =
        "INSERT INTO setting(section, key, value, section_fold, key_fold) "
        "SELECT c.section, ?5, c.value, c.section_fold, ?4 FROM s JOIN setting AS c "
        "ON c.section_fold = s.f AND c.key_fold = ?3 WHERE true "
        "ON CONFLICT(section_fold, key_fold) DO UPDATE SET "
        "section = excluded.section, key = excluded.key, value = excluded.value";
    static const QByteArray lastOfAbsent =
        "DELETE FROM setting WHERE key_fold = ?4 AND section_fold IN (SELECT f FROM s) AND NOT "
        "EXISTS (SELECT 1 FROM setting AS c WHERE c.section_fold = setting.section_fold AND "
        "c.key_fold = ?3)";
    static const QByteArray toDefault =
        "DELETE FROM setting WHERE key_fold = ?3 AND section_fold IN (SELECT f FROM s)";
    const auto json = [](const QStringList &names) {
        QJsonArray array;
        for (const QString &name : names)
            array.append(name.toCaseFolded());
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    };
    const QString u = json(users);
    const QString i = json(tokens);
    const auto f = [](const char *key) { return QString::fromLatin1(key).toCaseFolded(); };
    bool rolled = true;
    const auto roll = [&](const QByteArray &sections, const char *current, const char *last) {
        const QStringList texts{u, i, f(current), f(last), QLatin1String(last)};
        rolled = store.RunWithTexts((sections + toLast).constData(), texts) &&
                 store.RunWithTexts((sections + lastOfAbsent).constData(), texts) &&
                 store.RunWithTexts((sections + toDefault).constData(), texts) && rolled;
    };
    for (const PeriodKeys::PairCounter *counter : {&period.time, &period.count})
        roll(pairs, counter->current.key, counter->last.key);
    roll(isp, period.total.current.key, period.total.last.key);
    return store.RunWithTexts((pairs + toDefault).constData(), {u, i, f(period.elapsed.key)}) &&
           rolled;
}

struct Series
{
    const char *name;
    World *world;
    std::function<void()> step;
    std::vector<double> wall{};
    std::vector<double> cpu{};
    std::vector<double> roundMedians{};
    std::vector<double> roundRatios{};
};

} // namespace

int main(int argc, char **argv)
{
    // The zone as the program has it, read once: its clock readings cost what the program's do.
    LocalZone::Pin();
    QCoreApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(5, atoi(argv[1])) : 200;
    const int rounds = argc > 2 ? std::max(5, atoi(argv[2])) : 5;
    // The rounds of the rolls over the upgraded store (each previous one takes tens of
    // seconds); 0 leaves them out.
    const int rollRounds = argc > 3 ? std::max(0, atoi(argv[3])) : rounds;

    World floorWorld(1, 1);
    World small(1, 1);
    World middle(50, 20);
    World large(1000, 100);
    // The same with the link's byte counts (the others' probe gives none, as an older library)
    // and volume limits to test against: the bytes ride in the tick's one UPDATE.
    World smallVolume(1, 1);
    World largeVolume(1000, 100);
    const struct
    {
        World *world;
        int isp;
    } timed[] = {{&small, 0}, {&middle, 10}, {&large, 50}, {&smallVolume, 0}, {&largeVolume, 50}};
    for (World *w : {&smallVolume, &largeVolume}) {
        const int isp = w == &smallVolume ? 0 : 50;
        w->settings.SetMaxDayVolume(w->timedUser, World::ispName(isp), 1'000'000'000'000);
        w->settings.SetMaxBillingPeriodVolume(w->timedUser, World::ispName(isp), 1'000'000'000'000);
        w->probe.setBytes(0, 0);
    }
    for (const auto &t : timed) {
        t.world->probe.up(World::ispName(t.isp));
        t.world->tick(); // the connection's first tick: counts and start values
    }
    quint64 received = 0;
    quint64 sent = 0;
    const auto volumeTick = [&](World &w) {
        received += 1500;
        sent += 300;
        w.probe.setBytes(received, sent);
        w.tick();
    };
    std::vector<Series> series;
    series.push_back(
        {"durable one-row commit (floor)", &floorWorld, [&] { floorWorld.floorCommit(); }});
    series.push_back({"timed tick, 1 user x 1 ISP", &small, [&] { small.tick(); }});
    series.push_back({"timed tick, 50 users x 20 ISPs", &middle, [&] { middle.tick(); }});
    series.push_back({"timed tick, 1000 users x 100 ISPs", &large, [&] { large.tick(); }});
    series.push_back(
        {"tick with volume, 1 user x 1 ISP", &smallVolume, [&] { volumeTick(smallVolume); }});
    series.push_back({"tick with volume, 1000 users x 100 ISPs", &largeVolume,
                      [&] { volumeTick(largeVolume); }});
    for (Series &s : series) {
        if (!s.world->settle(s.step)) {
            std::printf("%s: the write-ahead log never restarted; no steady state\n", s.name);
            return 2;
        }
    }

    // Each round samples them all in turn, so that the disk's mood at any one moment weighs on
    // all of them alike.
    for (int round = 0; round < rounds; ++round) {
        for (Series &s : series) {
            s.wall.clear();
            s.cpu.clear();
        }
        for (int i = 0; i < samples; ++i) {
            for (Series &s : series) {
                const Sample sample = measure(s.step);
                s.wall.push_back(sample.wall);
                s.cpu.push_back(sample.cpu);
            }
        }
        const double floor = median(series.front().wall);
        for (Series &s : series) {
            s.roundMedians.push_back(median(s.wall));
            s.roundRatios.push_back(median(s.wall) / floor);
        }
    }

    double idle = 0;
    bool idleWrote = false;
    {
        World w(50, 20);
        CommitObserver observer(w.database());
        const qint64 before = observer.version();
        std::vector<double> idleSamples;
        for (int i = 0; i < samples; ++i)
            idleSamples.push_back(measure([&] { w.tick(); }).wall);
        idle = median(idleSamples);
        idleWrote = before < 0 || observer.version() != before;
    }

    // The day roll-over through the engine, over a day of use's store, the user timed in the
    // middle of the list: what midnight costs the window's thread.
    std::vector<double> rolls;
    {
        World w(1, 1);
        QStringList users{SupervisorName};
        QString userList = w.settings.GetUserList().value_or(QString());
        for (int u = 1; u < 1000; ++u) {
            users << QStringLiteral("User%1").arg(u);
            userList = NameLists::Appended(userList, users.back());
        }
        QString ispList;
        for (int i = 0; i < 100; ++i)
            ispList = NameLists::Appended(ispList, IspToken(World::ispName(i)));
        {
            SettingsStore::Transaction transaction(w.store);
            w.settings.SetUserList(userList);
            w.settings.SetIspList(ispList);
            fillDayOfUse(w.settings, users, 100);
            transaction.commit();
        }
        w.windows.loginAs = QStringLiteral("User500");
        w.probe.up(World::ispName(50));
        w.tick();
        for (int i = 0; i < rounds; ++i) {
            w.clock.advance(86400 - 1);
            rolls.push_back(measure([&] { w.engine.CheckDayChange(); }).wall);
            w.tick();
            fillDayOfUse(w.settings, users, 100);
        }
    }

    // The roll's own transaction, the previous statements and the current ones alternated, each
    // on a fresh copy of the same store, over a day of use's. And over the upgraded store: the
    // first roll as it was (the upgrade kept the rows of defaults), beside the upgrade that drops
    // them (the open of the first schema's file) and the first roll after it.
    enum class Kind { PreviousRoll, Roll, UpgradeThenRoll };
    struct RollSeries
    {
        const char *name;
        QString file;
        Kind kind;
        std::vector<double> wall{};
        std::vector<double> upgradeWall{};
    };
    QTemporaryDir rollDir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    QStringList rollUsers;
    for (int u = 0; u < 1000; ++u)
        rollUsers << (u == 0 ? QString(SupervisorName) : QStringLiteral("User%1").arg(u));
    QStringList rollTokens;
    for (int i = 0; i < 100; ++i)
        rollTokens << IspToken(World::ispName(i));
    const QString dayOfUse = rollDir.path() + QStringLiteral("/day-of-use.sqlite");
    // The upgraded store with its rows of defaults kept, as the upgrade left it before.
    const QString everyKey = rollDir.path() + QStringLiteral("/every-key.sqlite");
    // The same rows in the first schema's file, as the previous program left them.
    const QString firstSchema = rollDir.path() + QStringLiteral("/first-schema.sqlite");
    {
        SettingsStore store;
        store.open(dayOfUse);
        Settings settings(store);
        SettingsStore::Transaction transaction(store);
        fillDayOfUse(settings, rollUsers, 100);
        transaction.commit();
    }
    const bool withEveryKey = rollRounds > 0;
    if (withEveryKey) {
        {
            SettingsStore store;
            store.open(everyKey);
            if (!fillEveryKey(store, rollUsers, 100)) {
                std::printf("the upgraded store could not be written: %s\n",
                            qPrintable(store.lastError()));
                return 2;
            }
        }
        if (!QFile::copy(everyKey, firstSchema) || !asFirstSchema(firstSchema)) {
            std::printf("the first schema's store could not be made\n");
            return 2;
        }
    }
    std::vector<RollSeries> rollSeries{
        {"previous roll, a day of use", dayOfUse, Kind::PreviousRoll},
        {"current roll, a day of use", dayOfUse, Kind::Roll},
    };
    if (withEveryKey) {
        rollSeries.push_back({"first roll, defaults kept", everyKey, Kind::Roll});
        rollSeries.push_back({"first roll after the upgrade", firstSchema, Kind::UpgradeThenRoll});
    }
    const QString copy = rollDir.path() + QStringLiteral("/rolled.sqlite");
    bool rollFailed = false;
    for (int round = 0; round < std::max(rounds, rollRounds); ++round) {
        for (RollSeries &r : rollSeries) {
            if ((r.file == everyKey || r.file == firstSchema) && round >= rollRounds)
                continue;
            QFile::remove(copy);
            QFile::remove(copy + QStringLiteral("-wal"));
            QFile::copy(r.file, copy);
            SettingsStore store;
            SettingsStore::OpenResult opened = SettingsStore::OpenResult::Failed;
            const Sample upgrade = measure([&] { opened = store.open(copy); });
            if (r.kind == Kind::UpgradeThenRoll)
                r.upgradeWall.push_back(upgrade.wall);
            bool rolled = false;
            r.wall.push_back(measure([&] {
                                 SettingsStore::Transaction transaction(store);
                                 const PeriodKeys &day = PeriodOf(CountedPeriod::Day);
                                 rolled = (r.kind == Kind::PreviousRoll
                                               ? previousRoll(store, day, rollUsers, rollTokens)
                                               : RollPeriod(store, day, rollUsers, rollTokens)) &&
                                          transaction.commit();
                             }).wall);
            rollFailed = rollFailed || !rolled || opened != SettingsStore::OpenResult::Opened;
        }
    }

    std::printf("%d rounds of %d samples each, alternated, in the steady state of the log\n",
                rounds, samples);
    std::printf("%-40s %12s %12s %10s %10s %12s\n", "", "min us", "median us", "min x", "median x",
                "CPU/second");
    for (const Series &s : series) {
        const double cpuShare = median(s.cpu) / 1e6 * 100.0;
        std::printf("%-40s %12.1f %12.1f %9.3fx %9.3fx %11.4f%%\n", s.name,
                    *std::min_element(s.roundMedians.begin(), s.roundMedians.end()),
                    median(s.roundMedians),
                    *std::min_element(s.roundRatios.begin(), s.roundRatios.end()),
                    median(s.roundRatios), cpuShare);
    }
    std::printf("idle tick (no connection)            %10.1f us   %s\n", idle,
                idleWrote ? "WROTE TO THE STORE" : "wrote nothing");
    std::printf("day roll-over, 1000 users x 100 ISPs %10.3f s (min)  %.3f s (median), through "
                "the engine, a day of use\n",
                *std::min_element(rolls.begin(), rolls.end()) / 1e6, median(rolls) / 1e6);
    for (const RollSeries &r : rollSeries) {
        if (!r.upgradeWall.empty())
            std::printf("%-36s %10.3f s (min)  %.3f s (median), %zu rounds\n",
                        "the upgrade (its open), every key",
                        *std::min_element(r.upgradeWall.begin(), r.upgradeWall.end()) / 1e6,
                        median(r.upgradeWall) / 1e6, r.upgradeWall.size());
        std::printf("%-36s %10.3f s (min)  %.3f s (median), %zu rounds\n", r.name,
                    *std::min_element(r.wall.begin(), r.wall.end()) / 1e6, median(r.wall) / 1e6,
                    r.wall.size());
    }
    if (rollFailed)
        std::printf("A ROLL FAILED\n");
    return idleWrote || rollFailed ? 1 : 0;
}
