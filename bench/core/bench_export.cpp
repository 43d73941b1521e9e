// --export-log over one large Black box log, to a null device: the time taken and the growth of
// the peak resident memory while it runs, for JSON and CSV. The goal: memory that does not grow
// with the log (a few MB whatever its size).
//
// bench_export [megabytes of log, default 200]
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "blackbox/Export.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 200;
    // On a real disk: a tmpfs would count the log itself as memory.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-export-XXXXXX"));
    const QString isp = QStringLiteral("Bench ISP");
    {
        SettingsStore store;
        if (store.open(dir.path() + QStringLiteral("/settings.sqlite")) ==
            SettingsStore::OpenResult::Failed)
            return 1;
        Settings settings(store);
        settings.SetUserList(QStringLiteral("Supervisor\\"));
        settings.SetIspList(NameLists::Appended(QString(), IspToken(isp)));
        NameLists names(settings);
        BlackBox blackBox(settings, names, dir.path() + QStringLiteral("/blackbox"),
                          QLocale(QLocale::English, QLocale::UnitedStates));
        static_cast<void>(blackBox.CreateUserFolder(QStringLiteral("Supervisor")));
        QFile log(blackBox.currentLogPath(QStringLiteral("Supervisor"), isp));
        if (!log.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block += (blackBox.Line(QDate(2026, 3, 1).addDays(i % 28), QTime(9, 0), QTime(9, 30),
                                    1800, i % 10 == 0 ? QStringLiteral("*") : QString()) +
                      QStringLiteral("\r\n"))
                         .toUtf8();
        while (log.size() < megabytes * 1024 * 1024)
            log.write(block);
    }
    std::printf("log: %ld MB\n", megabytes);
    for (const ExportFormat format : {ExportFormat::Json, ExportFormat::Csv}) {
        QFile out(QStringLiteral("/dev/null"));
        out.open(QIODevice::WriteOnly);
        const long before = peakKiB();
        const auto start = std::chrono::steady_clock::now();
        // The steps of quorvel --export-log: open, every name, write.
        const Outcome exported = [&]() -> Outcome {
            const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(dir.path());
            if (!source)
                return source.outcome();
            const Result<ExportNames> names = (*source)->Names();
            if (!names)
                return names.outcome();
            return (*source)->WriteLines(*names, format, out);
        }();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %s, %.1f s, peak resident memory grew by %ld KiB (peak %ld KiB)\n",
                    format == ExportFormat::Json ? "json" : "csv", exported ? "written" : "failed",
                    seconds, peakKiB() - before, peakKiB());
        if (!exported)
            std::printf("  %s\n", qPrintable(exported.problem()));
    }
    return 0;
}
