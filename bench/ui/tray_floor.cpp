// The floor of the benchmark: the least a Qt Widgets program that sits in the notification area
// costs. One tray icon with a one-item menu; where the desktop has no notification area it shows
// one small window instead, as Quorvel does.
//
//   tray-floor [--startup] [--tick] [--window]
//     --startup: prints, once the icon is shown and the event loop runs, the wall clock (ns since
//                the epoch, for the caller to subtract its launch time from), the CPU time used
//                until then (ns) and the memory then (kB), as bench_memory does.
//     --tick:    wakes once a second for nothing (a 1 s timer): the floor of the idle second of
//                a program that times once a second.
//     --window:  once the icon is shown, opens one small dialog of text (a paragraph, a line
//                edit, a button), closes and deletes it, gives freed memory back and prints the
//                memory then: the least a program that has drawn one window of text keeps.
#include "Memory.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>
#include <malloc.h>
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
            const auto [rss, unique] = Bench::MemoryNow();
            std::printf("shown at %lld\nshown cpu %lld\nstart rss %ld unique %ld\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                        static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec, rss,
                        unique);
            std::fflush(stdout);
        });
    }
    if (app.arguments().contains(QStringLiteral("--window"))) {
        QTimer::singleShot(0, [] {
            auto *dialog = new QDialog;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            auto *layout = new QVBoxLayout(dialog);
            layout->addWidget(new QLabel(QStringLiteral("A paragraph of text, as a small dialog "
                                                        "of a desktop utility shows one.")));
            layout->addWidget(new QLineEdit(QStringLiteral("floor")));
            layout->addWidget(new QPushButton(QStringLiteral("OK")));
            dialog->show();
            QTimer::singleShot(500, dialog, &QDialog::close);
            QTimer::singleShot(1000, [] {
                ::malloc_trim(0);
                const auto [rss, unique] = Bench::MemoryNow();
                std::printf("window rss %ld unique %ld\n", rss, unique);
                std::fflush(stdout);
            });
        });
    }
    return QApplication::exec();
}
