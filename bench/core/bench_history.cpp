// The Days view's series over a year of connection history (10 000 rows of one user on one
// ISP), next to its floor: one indexed SELECT of the same rows, stepped to the end with every
// column read, in the same run, alternated. Prints the minimum and the median of each and the
// ratio of the medians; the goal is at most 2x. The Days view is timed as it shows time and as it
// shows data volume (the series with each day's bytes read, as the chart's scale, bars and summary
// read them).
//
// bench_history [rounds] [rows]
#include "Bench.h"
#include "base/BillingPeriods.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "blackbox/DaySeries.h"
#include "blackbox/HistoryReader.h"
#include "blackbox/LogReader.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 9;
    const int rowCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;

    Bench::Store bench;
    if (!bench.open()) {
        std::fprintf(stderr, "bench_history: cannot make a store in a folder here\n");
        return 1;
    }
    SettingsStore &store = bench.store;
    const QString fileName = bench.dir.path() + QStringLiteral("/settings.sqlite");
    Settings settings(store);
    NameLists names(settings);
    const BlackBox blackBox(settings, names, bench.dir.path() + QStringLiteral("/blackbox"));
    const QString user = QStringLiteral("Ann");
    const QString isp = QStringLiteral("My ISP");

    // A year before today, every connection of it in the history.
    const QDate today = QDate::currentDate();
    const qint64 yearStart = QDateTime(today.addYears(-1), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 yearEnd = QDateTime(today, QTime(0, 0)).toSecsSinceEpoch();
    {
        SettingsStore::Transaction transaction(store);
        for (int i = 0; i < rowCount; ++i) {
            HistoryRow row;
            row.user = user;
            row.isp = isp;
            row.start = yearStart + (yearEnd - yearStart) * i / rowCount;
            row.seconds = 60 + (i * 104729) % 3000;
            row.end = row.start + row.seconds;
            row.utcOffset = QDateTime::fromSecsSinceEpoch(row.start).offsetFromUtc();
            row.bytesReceived = qint64(i) * 1000;
            row.bytesSent = qint64(i) * 100;
            row.mark = i % 97 == 0 ? QStringLiteral("*") : QString();
            if (!store.AppendHistory(row)) {
                std::fprintf(stderr, "bench_history: cannot write the rows\n");
                return 1;
            }
        }
        if (!transaction.commit()) {
            std::fprintf(stderr, "bench_history: %s\n", qPrintable(store.lastError()));
            return 1;
        }
    }
    {
        // The history complete since before the year. Unmarked, the Days view would read the
        // logs, which this bench does not write, and its figure would mean nothing.
        sqlite3 *db = nullptr;
        const QByteArray sql =
            "UPDATE history_coverage SET complete_since = " + QByteArray::number(yearStart - 86400);
        const bool marked =
            sqlite3_open(fileName.toUtf8().constData(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_changes(db) == 1;
        if (!marked)
            std::fprintf(stderr, "bench_history: marking the history complete failed: %s\n",
                         sqlite3_errmsg(db));
        sqlite3_close(db);
        if (!marked)
            return 1;
    }

    // The Days view of a year: twelve periods of the day series, one after the other, each the
    // previous and the current period around a day of the year; the floor reads the same rows
    // with the same queries (one a pair of periods).
    std::vector<QDate> days;
    for (int month = 1; month <= 12; ++month)
        days.push_back(today.addYears(-1).addMonths(month).addDays(-1));
    const LogReader reader;
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(fileName.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v3(raw,
                       "SELECT user, isp, start_utc, end_utc, utc_offset, seconds, "
                       "bytes_received, bytes_sent, mark FROM connection_history WHERE "
                       "user_fold = ?1 AND isp_fold = ?2 AND start_utc >= ?3 AND start_utc < ?4 "
                       "ORDER BY start_utc, rowid",
                       -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    const QByteArray userFold = user.toCaseFolded().toUtf8();
    const QByteArray ispFold = IspToken(isp).toCaseFolded().toUtf8();

    qint64 checksum = 0;
    qint64 rowsRead = 0; // in a round
    // The twelve Days views' series, each handed to show; the milliseconds they took.
    const auto daysViews = [&](const std::function<void(const DaySeries &)> &show) {
        return Bench::Milliseconds([&] {
            for (const QDate day : days) {
                const BillingPeriods periods = BillingPeriods::Around(1, day);
                const Result<DaySeries> s =
                    HistoryReader(store).LoadDays(blackBox, user, isp, periods, reader);
                if (s)
                    show(*s);
                else
                    checksum -= 1;
            }
        });
    };
    const auto times = Bench::AlternatedRounds(
        rounds, {[&] {
                     rowsRead = 0;
                     return Bench::Milliseconds([&] {
                         for (const QDate day : days) {
                             const BillingPeriods periods = BillingPeriods::Around(1, day);
                             sqlite3_bind_text(select, 1, userFold.constData(),
                                               int(userFold.size()), SQLITE_STATIC);
                             sqlite3_bind_text(select, 2, ispFold.constData(), int(ispFold.size()),
                                               SQLITE_STATIC);
                             sqlite3_bind_int64(select, 3,
                                                HistoryReader::MidnightOf(periods.previousStart));
                             sqlite3_bind_int64(select, 4,
                                                HistoryReader::MidnightOf(periods.nextStart));
                             while (sqlite3_step(select) == SQLITE_ROW) {
                                 // Each column as its type: the texts (user, ISP, mark), the
                                 // integers.
                                 for (const int c : {0, 1, 8})
                                     checksum += sqlite3_column_text(select, c)[0] +
                                                 sqlite3_column_bytes(select, c);
                                 for (int c = 2; c < 8; ++c)
                                     checksum += sqlite3_column_int64(select, c);
                                 ++rowsRead;
                             }
                             sqlite3_reset(select);
                         }
                     });
                 },
                 [&] {
                     return daysViews(
                         [&](const DaySeries &s) { checksum += s.total(s.first(), s.last()); });
                 },
                 [&] {
                     return daysViews([&](const DaySeries &s) {
                         qint64 top = 0;
                         for (qsizetype d = 0; d < s.size(); ++d)
                             top = std::max(top, s.bytesAt(d).value_or(0));
                         checksum += top + s.totalBytes(s.first(), s.last()).value_or(-1);
                     });
                 }});
    sqlite3_finalize(select);
    sqlite3_close(raw);

    const auto report = [](const char *what, const std::vector<double> &samples,
                           double floorMedian) {
        const Bench::Figures figures = Bench::FiguresOf(samples);
        std::printf("  %-34s min %8.2f ms   median %8.2f ms", what, figures.least, figures.median);
        if (floorMedian > 0)
            std::printf("   %.2fx the floor", figures.median / floorMedian);
        std::printf("\n");
    };
    std::printf("%d history rows over a year, 12 Days views, %d rounds (%lld rows a round, "
                "checksum %lld)\n",
                rowCount, rounds, static_cast<long long>(rowsRead),
                static_cast<long long>(checksum));
    const double floorMedian = Bench::Median(times[0]);
    report("floor: the indexed SELECTs", times[0], 0);
    report("Days view from the history", times[1], floorMedian);
    report("Days view of the volume", times[2], floorMedian);
    return 0;
}
