// The program's memory as a day of use leaves it: Quorvel put together and started exactly as
// main() does (the real store, probe library and tray icon), then every window opened and closed
// once, then each ten times more, as a person would, with a timer answering each window.
// Prints, per stage, the resident set, the memory no other process shares (private pages), and
// the heap in use and kept free by the allocator, in kB; and the wall clock (ns) once the tray
// icon is shown and the event loop runs, from which the caller takes its launch time, with the
// CPU time used until then.
// run-memory-bench runs it beside tray-floor; it needs a display and a data folder prepared for it
// (XDG_DATA_HOME).
//
//   bench_memory [openings]      (default 10)
// With QUORVEL_BENCH_SMAPS set to a folder, each stage's /proc/self/smaps is copied there as
// <stage>.smaps, to see which mappings (a library's pages, a font file, the heap) hold the rest;
// and after each window's first closing (printed as a stage of its own, once-<window>), to see
// which window brought them in.
#include "Memory.h"
#include "app/ProgramInfo.h"
#include "app/QuorvelApp.h"
#include "app/WindowApplication.h"
#include "ui/main/frmHelp.h"
#include "ui/main/frmQuorvel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>

namespace {

void report(const char *stage)
{
    // What a moment of rest after a window leaves: deferred deletions done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const Bench::Memory sample = Bench::MemoryNow();
    if (const QString folder = qEnvironmentVariable("QUORVEL_BENCH_SMAPS"); !folder.isEmpty()) {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        QFile copy(folder + QLatin1Char('/') + QLatin1String(stage) + QStringLiteral(".smaps"));
        // A piece at a time: the whole file read at once would leave its size on the heap.
        if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly)) {
            // (A file of /proc tells no size: read until nothing comes.)
            for (QByteArray piece = smaps.read(16384); !piece.isEmpty(); piece = smaps.read(16384))
                copy.write(piece);
        }
    }
    const struct mallinfo2 heap = ::mallinfo2();
    std::printf("%s rss %ld unique %ld heap %zu free %zu\n", stage, sample.rss, sample.unique,
                heap.uordblks / 1024, heap.fordblks / 1024);
    std::fflush(stdout);
}

// The wall clock in ns since the epoch: the caller subtracts the time it launched the program.
long long wallClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs open() with every modal window it opens answered: first by the steps given (each gets
// the window in front and returns true once it has dealt with it), then by a plain reject.
void openAndClose(const std::function<void()> &open,
                  std::vector<std::function<bool(QWidget *)>> steps = {})
{
    QTimer answer;
    answer.setInterval(15);
    size_t step = 0;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (step < steps.size()) {
            if (steps[step](modal))
                ++step;
            return;
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    answer.start();
    open();
    // Whatever opened without a nested loop of its own has gone too.
    QElapsedTimer rest;
    rest.start();
    while (QApplication::activeModalWidget() && rest.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The CPU time all the process's threads have used so far, in ns: the start-up's own cost, which
// other programs' load on the machine does not lengthen as it does the wall clock's.
long long cpuTimeNow()
{
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec;
}

} // namespace

int main(int argc, char *argv[])
{
    // As main() does when started without arguments: the command line read under a plain core
    // application first, then the program's window application.
    {
        QCoreApplication early(argc, argv);
        ProgramInfo::Apply();
    }
    const WindowApplication application(argc, argv);
    const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QuorvelApp::Options options;
    // Help > Contents opens the program's own help window, as where no browser is set up.
    options.openUrl = [](const QUrl &) { return false; };
    QuorvelApp program{options};
    if (program.start() != QuorvelApp::StartResult::Running) {
        std::fprintf(stderr, "bench_memory: Quorvel did not start\n");
        return 1;
    }
    frmQuorvel &main = *program.mainWindow();

    struct Window
    {
        const char *name;
        std::function<void()> openAndClose;
    };
    const std::vector<Window> windows = {
        {"main",
         [&] {
             main.showWindow();
             QElapsedTimer shown;
             shown.start();
             while (shown.elapsed() < 100)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
             main.putAway();
         }},
        {"about", [&] { openAndClose([&] { main.showAboutFromButton(); }); }},
        {"setup", [&] { openAndClose([&] { main.openSetup(); }); }},
        {"blackbox", [&] { openAndClose([&] { main.cmdBlackBox->click(); }); }},
        {"statistics",
         [&] {
             openAndClose([&] { main.cmdBlackBox->click(); }, {[](QWidget *viewer) {
                              auto *more =
                                  viewer->findChild<QPushButton *>(QStringLiteral("cmdMoreStat"));
                              if (!more)
                                  return false;
                              QTimer::singleShot(0, more, &QPushButton::click);
                              return true;
                          }});
         }},
        {"password", [&] { openAndClose([&] { main.cmdPasswd->click(); }); }},
        {"help",
         [&] {
             main.mnuContenu->trigger();
             QElapsedTimer shown;
             shown.start();
             while (shown.elapsed() < 100)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
             if (frmHelp *help = program.helpWindow())
                 help->close();
         }},
    };

    QTimer::singleShot(0, [&] {
        // The tray icon is shown and the event loop runs: start-up is over.
        std::printf("shown at %lld\nshown cpu %lld\n", wallClockNow(), cpuTimeNow());
        report("start");
        // The windows are opened at rest, as a person opens them: after the first ticks, and the
        // probe's first look for a link, which bring in code of their own.
        {
            QEventLoop rest;
            QTimer::singleShot(2000, &rest, &QEventLoop::quit);
            rest.exec();
        }
        report("rest");
        for (const Window &window : windows) {
            window.openAndClose();
            // Which window's first opening brought which library's pages, font or heap in.
            if (!qEnvironmentVariableIsEmpty("QUORVEL_BENCH_SMAPS"))
                report((QByteArrayLiteral("once-") + window.name).constData());
        }
        report("once");
        for (int i = 0; i < openings; ++i) {
            for (const Window &window : windows)
                window.openAndClose();
        }
        report("ten");
        for (int i = 0; i < openings; ++i) {
            for (const Window &window : windows)
                window.openAndClose();
        }
        report("twenty");
        main.Quit(frmQuorvel::QuitCause::SessionEnd);
    });
    return QApplication::exec();
}
