// Opening the Black box viewer on a current log of 100 000 lines (and a previous log of as
// many), until both tabs are filled and the window has been shown once, next to the floor:
// reading and splitting those two files alone, in the same run. Prints the medians and their
// ratio (goal: at most 3x).
//   bench_blackbox [rounds] [lines]      (defaults 15 and 100000; QT_QPA_PLATFORM=offscreen)
#include "CoreFixture.h"
#include "ui/blackbox/frmBlackbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor: what any viewer must do at least, read each file and split it into lines.
qsizetype readAndSplit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")).size();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const int lineCount = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;

    CoreFixture f;
    const QString isp = QStringLiteral("Bench ISP");
    f.addIsp(isp);
    QByteArray log;
    for (int i = 0; i < lineCount; ++i) {
        log += QStringLiteral("- 3/%1/26   9:%2:02 PM   10:%2:10 PM  1 hour, 0 minute and %3 "
                              "seconds. %4\r\n")
                   .arg(1 + i % 28)
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60)
                   .arg(i % 97 == 0 ? QStringLiteral("*") : QString())
                   .toUtf8();
    }
    for (const QString &path : {f.blackBox.currentLogPath(SupervisorName, isp),
                                f.blackBox.previousLogPath(SupervisorName, isp)}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(log) != log.size())
            return 1;
    }

    std::vector<double> floorMs, viewerMs;
    qsizetype rows = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const qsizetype a = readAndSplit(f.blackBox.currentLogPath(SupervisorName, isp));
        const qsizetype b = readAndSplit(f.blackBox.previousLogPath(SupervisorName, isp));
        floorMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (a < 0 || b < 0)
            return 1;

        timer.restart();
        {
            frmBlackbox viewer(f.engine, SupervisorName);
            viewer.show();
            QApplication::processEvents();
            rows = viewer.lstLog->model()->rowCount() + viewer.lstLog2->model()->rowCount();
            viewerMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        QApplication::processEvents();
    }

    const double floor = median(floorMs);
    const double viewer = median(viewerMs);
    std::printf("log of %d lines (%lld bytes), current and previous; %d rounds, medians\n",
                lineCount, static_cast<long long>(log.size()), rounds);
    std::printf("floor (read + split both files): %.2f ms\n", floor);
    std::printf("viewer opened, both tabs filled (%lld rows), shown once: %.2f ms\n",
                static_cast<long long>(rows), viewer);
    std::printf("ratio: %.2f (goal <= 3)\n", viewer / floor);
    return 0;
}
