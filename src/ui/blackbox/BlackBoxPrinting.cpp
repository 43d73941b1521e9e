#include "ui/blackbox/BlackBoxPrinting.h"

#include "platform/ProgramFolder.h"
#include "ui/blackbox/PrintModule.h"

#include <QEventLoop>
#include <QLibrary>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

std::atomic<long long> waitLimitMs{30000};
std::atomic<int> jobsRunning{0};

struct Job
{
    std::atomic<bool> done{false};
    PrintOutcome outcome = PrintOutcome::Failed;
};

// The module's entry point, bound at the first print and kept for the life of the process: a
// print the caller stopped waiting for may still be running in it.
QuorvelPrintLinesFunction printModule()
{
    static QLibrary *const module = [] {
        const QString file = PrintModuleFile();
        return file.isEmpty() ? nullptr : new QLibrary(file);
    }();
    static const QuorvelPrintLinesFunction bound = [] {
        if (!module)
            return QuorvelPrintLinesFunction(nullptr);
        const auto function =
            reinterpret_cast<QuorvelPrintLinesFunction>(module->resolve(QuorvelPrintLinesSymbol));
        if (!function)
            qWarning("quorvel: cannot load the printing module: %s",
                     qPrintable(module->errorString()));
        return function;
    }();
    return bound;
}

} // namespace

QString PrintModuleFile()
{
    return ProgramFolder::OwnModule(QStringLiteral("quorvel-print.so"),
                                    QStringLiteral(QUORVEL_BUILD_PRINT_MODULE));
}

void SetPrintWaitLimit(std::chrono::milliseconds limit)
{
    waitLimitMs = limit.count();
}

int PrintJobsRunning()
{
    return jobsRunning;
}

PrintOutcome PrintLinesOnDefaultPrinter(const QStringList &lines, const QString &documentName)
{
    const QuorvelPrintLinesFunction print = printModule();
    if (!print)
        return PrintOutcome::NoPrinting;

    auto job = std::make_shared<Job>();
    ++jobsRunning;
    // The thread owns what it needs; a job the caller stopped waiting for ends on its own.
    std::thread([job, lines, documentName, print] {
        job->outcome = PrintOutcome(print(&lines, &documentName));
        job->done = true;
        --jobsRunning;
    }).detach();

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (job->done)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    limit.start(std::chrono::milliseconds(waitLimitMs.load()));
    // Timers and other events run meanwhile; a second Print press does not start a second job.
    if (!job->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job->done ? job->outcome : PrintOutcome::NoAnswer;
}
