// The floor of the benchmark: the least a Qt Widgets program that sits in the notification area
// costs. One tray icon with a one-item menu; where the desktop has no notification area it shows
// one small window instead, as Quorvel does.
//
//   tray-floor [--startup] [--tick]
//     --startup: prints, once the icon is shown and the event loop runs, the wall clock (ns since
//                the epoch, for the caller to subtract its launch time from), the CPU time used
//                until then (ns) and the memory then (kB), as bench_memory does.
//     --tick:    wakes once a second for nothing (a 1 s timer): the floor of the idle second of
//                a program that times once a second.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <cstdio>
#include <ctime>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter(&pixmap).fillRect(4, 4, 24, 24, Qt::darkGreen);
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &app, &QCoreApplication::quit);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setContextMenu(&menu);
    tray.setToolTip(QStringLiteral("floor"));
    tray.show();
    QLabel window(QStringLiteral("floor"));
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        window.resize(224, 88);
        window.show();
    }
    QTimer tick;
    if (app.arguments().contains(QStringLiteral("--tick"))) {
        tick.setInterval(1000);
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start();
    }
    if (app.arguments().contains(QStringLiteral("--startup"))) {
        QTimer::singleShot(0, [] {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            timespec used{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
            long rss = 0, unique = 0;
            QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
            rollup.open(QIODevice::ReadOnly);
            for (const QByteArray &line : rollup.readAll().split('\n')) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                if (fields.size() >= 2 && fields[0] == "Rss:")
                    rss = fields[1].toLong();
                else if (fields.size() >= 2 && fields[0].startsWith("Private_"))
                    unique += fields[1].toLong();
            }
            std::printf("shown at %lld\nshown cpu %lld\nstart rss %ld unique %ld\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                        static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec, rss,
                        unique);
            std::fflush(stdout);
        });
    }
    return QApplication::exec();
}
