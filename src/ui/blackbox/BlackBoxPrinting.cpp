#include "ui/blackbox/BlackBoxPrinting.h"

#include <QEventLoop>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <cups/cups.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

std::atomic<long long> waitLimitMs{30000};
std::atomic<int> jobsRunning{0};

// Qt's CUPS print engine submits the finished document in QPainter::end() with cupsPrintFile()
// and drops its result, so a destination that refuses the job (stopped accepting, gone, the
// scheduler down) would pass for printed. cupsPrintFile() is the last CUPS call of end() on this
// thread, and CUPS keeps the status of a thread's last request: read it right after end().
bool submissionSucceeded()
{
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// The whole print, on the thread that calls it: every CUPS request of one document (and the
// status cupsLastError() keeps per thread) stays on that thread.
PrintOutcome printNow(const QStringList &lines, const QString &documentName)
{
    const QPrinterInfo destination = QPrinterInfo::defaultPrinter();
    if (destination.isNull())
        return PrintOutcome::NoDestination;

    QPrinter printer(destination);
    printer.setDocName(documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintOutcome::Failed;

    const QFontMetrics metrics = painter.fontMetrics();
    const int step = metrics.lineSpacing();
    // The painter's origin is the top left corner of the printable area.
    const int pageHeight = printer.height();
    int y = 0;
    for (const QString &line : lines) {
        if (y > 0 && y + step > pageHeight) {
            if (!printer.newPage()) {
                printer.abort();
                painter.end();
                return PrintOutcome::Failed;
            }
            y = 0;
        }
        if (!line.isEmpty())
            painter.drawText(0, y + metrics.ascent(), line);
        y += step;
    }
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        painter.end();
        return PrintOutcome::Failed;
    }
    if (!painter.end() || !submissionSucceeded())
        return PrintOutcome::Failed;
    return PrintOutcome::Printed;
}

struct Job
{
    std::atomic<bool> done{false};
    PrintOutcome outcome = PrintOutcome::Failed;
};

} // namespace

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
    auto job = std::make_shared<Job>();
    ++jobsRunning;
    // The thread owns what it needs; a job the caller stopped waiting for ends on its own.
    std::thread([job, lines, documentName] {
        job->outcome = printNow(lines, documentName);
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
