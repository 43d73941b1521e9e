#include "BlackBoxPrinting.h"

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

} // namespace

PrintOutcome PrintLinesOnDefaultPrinter(const QStringList &lines, const QString &documentName)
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
