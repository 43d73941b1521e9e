// Building the day series from a Black box log, next to its floor: reading the same file and
// splitting it into one string per line (readAll, then QString::fromUtf8 of each line into a
// QStringList), in the same run, alternated (the floor first in one round, the series first in the
// next). Prints the minimum and the median of each and their ratios; the goal is at most 2x on
// the C-locale log and on the en_US log.
//
// bench_dayseries [rounds] [lines]     (defaults 21 and a year of connections: 365 x 30 lines)
#include "blackbox/BlackBox.h"
#include "blackbox/DaySeries.h"
#include "blackbox/LineFormat.h"
#include "blackbox/LogReader.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(const std::function<void()> &step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures
{
    double least;
    double median;
};

Figures figures(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2]};
}

// Lines as the writer makes them under `writer`: `lines` connections spread evenly over the year
// up to the reference day, a few of them across midnight, some "*" and refused logins.
QByteArray makeLog(const QLocale &writer, int lines, const QString &folder, QDate last)
{
    SettingsStore store;
    store.open(folder + QStringLiteral("/settings.sqlite"));
    Settings settings(store);
    NameLists names(settings);
    const BlackBox blackBox(settings, names, folder, writer);
    QByteArray out;
    out.reserve(qsizetype(lines) * 80);
    const QDate first = last.addDays(-364);
    for (int i = 0; i < lines; ++i) {
        const QDate day = first.addDays(qint64(i) * 365 / lines);
        const int startSecond = (i * 7919) % 86000;
        const int seconds = 60 + (i * 104729) % 7200;
        const QTime start = QTime(0, 0).addSecs(startSecond);
        const QTime end = start.addSecs(seconds);
        const QString mark = i % 97 == 0   ? QStringLiteral("*")
                             : i % 89 == 0 ? QStringLiteral("(bad password: Ann)")
                                           : QString();
        out += (blackBox.Line(day, start, end, seconds, mark) + LineFormat::LineEnd).toUtf8();
    }
    return out;
}

// The floor: what any reader of the lines must do at least, read the file and make a string of
// each line.
qsizetype readAndSplit(const QString &path)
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rounds = args.size() > 1 ? std::max(5, args.at(1).toInt()) : 21;
    const int lineCount = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 365 * 30;

    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    const QString path = dir.path() + QStringLiteral("/log.log");
    struct Case
    {
        const char *name;
        const char *writer;
        const char *reader;
    };
    // The first two are the ones the goal is for: a log read under the locale it was written in.
    const Case cases[] = {
        {"C-locale log read under C", "C", "C"},
        {"en_US log read under en_US", "en_US", "en_US"},
        {"en_US log read under de_DE", "en_US", "de_DE"},
        {"en_US log read under es_ES (d/M/yy reads the first days too)", "en_US", "es_ES"},
    };
    const QDate today(2026, 3, 20);
    const BillingPeriods periods = BillingPeriods::Around(1, today);

    for (const Case &c : cases) {
        const QByteArray log =
            makeLog(QLocale(QString::fromLatin1(c.writer)), lineCount, dir.path(), today);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(log) != log.size())
                return 1;
        }
        const LogReader reader(QLocale(QString::fromLatin1(c.reader)), today);
        std::vector<double> floor;
        std::vector<double> series;
        qint64 checksum = 0;
        const auto floorStep = [&] {
            floor.push_back(milliseconds([&] { checksum += readAndSplit(path); }));
        };
        const auto seriesStep = [&] {
            series.push_back(milliseconds([&] {
                DaySeries s(periods);
                s.addLog(QString::fromUtf8(ReadLogFile(path)), reader);
                checksum += s.total(s.first(), s.last()) + s.outside();
            }));
        };
        // The first round warms the caches and the allocator; it is not counted.
        for (int round = -1; round < rounds; ++round) {
            if (round == 0) {
                floor.clear();
                series.clear();
            }
            if (round % 2 == 0) {
                floorStep();
                seriesStep();
            } else {
                seriesStep();
                floorStep();
            }
        }
        const Figures f = figures(floor);
        const Figures s = figures(series);
        std::printf("%s: %d lines (%lld bytes), %d rounds alternated (checksum %lld)\n", c.name,
                    lineCount, static_cast<long long>(log.size()), rounds,
                    static_cast<long long>(checksum));
        std::printf("  floor: read, one string a line  min %7.2f ms  median %7.2f ms\n", f.least,
                    f.median);
        std::printf("  day series                      min %7.2f ms  median %7.2f ms\n", s.least,
                    s.median);
        std::printf("  ratio                           min %7.2fx    median %7.2fx\n",
                    s.least / f.least, s.median / f.median);
    }
    return 0;
}
