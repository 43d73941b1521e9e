// Building the day series of one user on one ISP as the Days view builds it (LoadDaySeries over
// the previous and the current log: a year of connections between them), next to its floor:
// reading the same two files and splitting them into one string per line (readAll, then
// QString::fromUtf8 of each line into a QStringList), in the same run, alternated (the floor first
// in one round, the series first in the next). Prints the minimum and the median of each and their
// ratios; the goal is at most 2x on the C-locale log and on the en_US log.
//
// bench_dayseries [rounds] [lines]     (defaults 21 and a year of connections: 365 x 30 lines)
#include "Bench.h"
#include "BlackBoxFixture.h"
#include "blackbox/DaySeries.h"
#include "blackbox/LineFormat.h"
#include "blackbox/LogReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

// Lines as the writer makes them under `writer`: `lines` connections spread evenly over the year
// up to the reference day, a few of them across midnight, some "*" and refused logins; those
// before `split` in the previous log, the others in the current one.
bool writeLogs(BlackBoxFixture &f, const QLocale &writer, int lines, QDate last, QDate split,
               const QString &isp)
{
    const BlackBox blackBox(f.settings, f.names, f.blackBox.folder(), writer);
    QByteArray previous;
    QByteArray current;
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
        (day < split ? previous : current) +=
            (blackBox.Line(day, start, end, seconds, mark) + LineFormat::LineEnd).toUtf8();
    }
    for (const bool old : {true, false}) {
        QFile file(old ? f.blackBox.previousLogPath(SupervisorName, isp)
                       : f.blackBox.currentLogPath(SupervisorName, isp));
        const QByteArray &bytes = old ? previous : current;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rounds = args.size() > 1 ? std::max(5, args.at(1).toInt()) : 21;
    const int lineCount = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 365 * 30;

    BlackBoxFixture f;
    const QString isp = QStringLiteral("Bench ISP");
    f.addIsp(isp);
    const QString paths[] = {f.blackBox.previousLogPath(SupervisorName, isp),
                             f.blackBox.currentLogPath(SupervisorName, isp)};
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
        if (!writeLogs(f, QLocale(QString::fromLatin1(c.writer)), lineCount, today,
                       periods.currentStart, isp))
            return 1;
        qint64 bytes = 0;
        for (const QString &path : paths)
            bytes += QFile(path).size();
        const LogReader reader(QLocale(QString::fromLatin1(c.reader)), today);
        qint64 checksum = 0;
        const auto samples = Bench::AlternatedRounds(
            rounds, {[&] {
                         return Bench::Milliseconds([&] {
                             for (const QString &path : paths)
                                 checksum += Bench::ReadAndSplit(path);
                         });
                     },
                     [&] {
                         return Bench::Milliseconds([&] {
                             const DaySeries s =
                                 LoadDaySeries(f.blackBox, SupervisorName, isp, periods, reader);
                             checksum += s.total(s.first(), s.last()) + s.outside();
                         });
                     }});
        const Bench::Figures fl = Bench::FiguresOf(samples[0]);
        const Bench::Figures s = Bench::FiguresOf(samples[1]);
        std::printf("%s: %d lines (%lld bytes) in two logs, %d rounds alternated (checksum %lld)\n",
                    c.name, lineCount, static_cast<long long>(bytes), rounds,
                    static_cast<long long>(checksum));
        std::printf("  floor: read, one string a line  min %7.2f ms  median %7.2f ms\n", fl.least,
                    fl.median);
        std::printf("  day series                      min %7.2f ms  median %7.2f ms\n", s.least,
                    s.median);
        std::printf("  ratio                           min %7.2fx    median %7.2fx\n",
                    s.least / fl.least, s.median / fl.median);
    }
    return 0;
}
