// Building the day series from a Black box log of 100 000 lines, next to its floor: reading the
// same file and splitting it into lines (readAll, UTF-8 decoding, QString::split on CR LF), in
// the same run, interleaved. Prints the medians and the ratio; the goal is at most 2x.
//
// bench_dayseries [iterations] [lines]
#include "blackbox/BlackBox.h"
#include "blackbox/DaySeries.h"
#include "blackbox/LogReader.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Lines as the writer makes them under `writer`: two billing periods of connections, a few of
// them across midnight, some "*" and refused logins.
QByteArray makeLog(const QLocale &writer, int lines, const QString &folder)
{
    SettingsStore store;
    store.open(folder + QStringLiteral("/settings.sqlite"));
    Settings settings(store);
    NameLists names(settings);
    const BlackBox blackBox(settings, names, folder, writer);
    QByteArray out;
    out.reserve(qsizetype(lines) * 80);
    const QDate first(2026, 2, 1);
    for (int i = 0; i < lines; ++i) {
        const QDate day = first.addDays(i * 59 / lines);
        const int startSecond = (i * 7919) % 86000;
        const int seconds = 60 + (i * 104729) % 7200;
        const QTime start = QTime(0, 0).addSecs(startSecond);
        const QTime end = start.addSecs(seconds);
        const QString mark = i % 97 == 0   ? QStringLiteral("*")
                             : i % 89 == 0 ? QStringLiteral("(bad password: Ann)")
                                           : QString();
        out += (blackBox.Line(day, start, end, seconds, mark) + QStringLiteral("\r\n")).toUtf8();
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int iterations = args.size() > 1 ? std::max(3, args.at(1).toInt()) : 15;
    const int lineCount = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 100000;

    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
    const QString path = dir.path() + QStringLiteral("/log.log");
    struct Case
    {
        const char *name;
        QLocale writer;
        QLocale reader;
    };
    const Case cases[] = {
        {"written and read under en_US", QLocale(QStringLiteral("en_US")),
         QLocale(QStringLiteral("en_US"))},
        {"written under en_US, read under de_DE", QLocale(QStringLiteral("en_US")),
         QLocale(QStringLiteral("de_DE"))},
        {"written under en_US, read under es_ES (d/M/yy reads the first days too)",
         QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("es_ES"))},
    };
    const BillingPeriods periods = BillingPeriods::Around(1, QDate(2026, 3, 20));

    for (const Case &c : cases) {
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 1;
            file.write(makeLog(c.writer, lineCount, dir.path()));
        }
        const LogReader reader(c.reader, QDate(2026, 3, 20));
        std::vector<double> floor;
        std::vector<double> series;
        qint64 checksum = 0;
        // The first round of each warms the caches and the allocator; it is not counted.
        for (int i = -1; i < iterations; ++i) {
            if (i == 0) {
                floor.clear();
                series.clear();
            }
            floor.push_back(milliseconds([&] {
                QFile file(path);
                file.open(QIODevice::ReadOnly);
                const QStringList lines =
                    QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
                checksum += lines.size();
            }));
            series.push_back(milliseconds([&] {
                DaySeries s(periods);
                s.addLog(QString::fromUtf8(ReadLogFile(path)), reader);
                checksum += s.total(s.first(), s.last());
            }));
        }
        const double f = median(floor);
        const double s = median(series);
        std::printf("%s, %d lines, %d runs (checksum %lld)\n", c.name, lineCount, iterations,
                    static_cast<long long>(checksum));
        std::printf("  floor: read and split         %8.2f ms\n", f);
        std::printf("  day series                    %8.2f ms   %.2fx the floor\n", s, s / f);
    }
    return 0;
}
