// Opening the Black box viewer on a current and a previous log of a year of connections each,
// until both tabs are filled and the window has been shown once, next to the floor: reading
// those two files and splitting them into one string per line, in the same run, alternated (the
// floor first in one round, the viewer first in the next). On a C-locale log and an en_US log.
// Prints the minimum and the median of each and their ratios.
//   bench_blackbox [rounds] [lines]      (defaults 21 and 365 x 30; QT_QPA_PLATFORM=offscreen)
#include "Bench.h"
#include "CoreFixture.h"
#include "blackbox/LineFormat.h"
#include "ui/blackbox/frmBlackbox.h"

#include <QApplication>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// `lines` connections over the year up to `last`, as the writer makes them under `writer`.
QByteArray makeLog(CoreFixture &f, const QLocale &writer, int lines, QDate last)
{
    const BlackBox blackBox(f.settings, f.names, f.blackBox.folder(), writer);
    QByteArray out;
    out.reserve(qsizetype(lines) * 80);
    const QDate first = last.addDays(-364);
    for (int i = 0; i < lines; ++i) {
        const QDate day = first.addDays(qint64(i) * 365 / lines);
        const int seconds = 60 + (i * 104729) % 7200;
        const QTime start = QTime(0, 0).addSecs((i * 7919) % 86000);
        const QString mark = i % 97 == 0 ? QStringLiteral("*") : QString();
        out +=
            (blackBox.Line(day, start, start.addSecs(seconds), seconds, mark) + LineFormat::LineEnd)
                .toUtf8();
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 21;
    const int lineCount = argc > 2 ? std::max(1, atoi(argv[2])) : 365 * 30;

    CoreFixture f;
    const QString isp = QStringLiteral("Bench ISP");
    f.addIsp(isp);
    const QString paths[] = {f.blackBox.currentLogPath(SupervisorName, isp),
                             f.blackBox.previousLogPath(SupervisorName, isp)};
    for (const char *locale : {"C", "en_US"}) {
        const QByteArray log =
            makeLog(f, QLocale(QString::fromLatin1(locale)), lineCount, QDate(2026, 3, 10));
        for (const QString &path : paths) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                file.write(log) != log.size())
                return 1;
        }

        qsizetype rows = 0;
        const auto samples =
            Bench::AlternatedRounds(rounds, {[&] {
                                                 return Bench::Milliseconds([&] {
                                                     for (const QString &path : paths) {
                                                         if (Bench::ReadAndSplit(path) < 0)
                                                             std::exit(1);
                                                     }
                                                 });
                                             },
                                             [&] {
                                                 const double ms = Bench::Milliseconds([&] {
                                                     frmBlackbox viewer(f.engine, SupervisorName);
                                                     viewer.show();
                                                     QApplication::processEvents();
                                                     rows = viewer.lstLog->model()->rowCount() +
                                                            viewer.lstLog2->model()->rowCount();
                                                 });
                                                 // The window's deferred deletions, outside the
                                                 // time measured.
                                                 QApplication::processEvents();
                                                 return ms;
                                             }});
        const Bench::Figures floor = Bench::FiguresOf(samples[0]);
        const Bench::Figures viewer = Bench::FiguresOf(samples[1]);
        std::printf("%s log of %d lines (%lld bytes), current and previous; %d rounds "
                    "alternated\n",
                    locale, lineCount, static_cast<long long>(log.size()), rounds);
        std::printf("  floor: read both, one string a line  min %7.2f ms  median %7.2f ms\n",
                    floor.least, floor.median);
        std::printf("  viewer shown, %lld rows               min %7.2f ms  median %7.2f ms\n",
                    static_cast<long long>(rows), viewer.least, viewer.median);
        std::printf("  ratio                                min %7.2fx    median %7.2fx\n",
                    viewer.least / floor.least, viewer.median / floor.median);
    }
    return 0;
}
