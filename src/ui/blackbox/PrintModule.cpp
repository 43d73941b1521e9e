// The printing module: the document drawn with Qt Print Support and handed to CUPS. Built as a
// shared module of its own and loaded by BlackBoxPrinting at the first print.
#include "ui/blackbox/PrintModule.h"

#include "ui/blackbox/BlackBoxPrinting.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace {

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

} // namespace

extern "C" __attribute__((visibility("default"))) int
quorvel_print_lines_v1(const QStringList *lines, const QString *documentName)
{
    return int(printNow(*lines, *documentName));
}

// The entry point has the type the program binds it as.
[[maybe_unused]] constexpr QuorvelPrintLinesFunction boundAs = &quorvel_print_lines_v1;
