#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

// Printing a text of lines on the system's default print destination.
enum class PrintOutcome {
    Printed,       // the destination took the whole document
    NoDestination, // the system has no default destination
    Failed,        // a step failed: the document was abandoned or not taken
    NoAnswer,      // the print server did not answer in time; the job may still go out later
    NoPrinting,    // the printing module is missing or cannot be loaded (PrintModuleFile)
};

// Prints the lines one below the other in the destination's default font, flowing onto further
// pages as a page fills. Nothing more is printed after a failing step.
//
// The print server is talked to on a thread of its own, so a server that hangs (stopped,
// overloaded, a network queue gone quiet) never holds up the program: while the document is
// made and handed over, events go on (the tick, the timers' windows) but input to the windows
// waits, and after the wait limit the call returns NoAnswer and leaves the job to finish or
// fail on its own.
PrintOutcome PrintLinesOnDefaultPrinter(const QStringList &lines, const QString &documentName);

// The printing module, loaded at the first print: where the installed program keeps it, or the
// build tree's; "" when neither is there.
QString PrintModuleFile();

// How long a print waits for the server (default 30 seconds).
void SetPrintWaitLimit(std::chrono::milliseconds limit);
// Print jobs still talking to the server, answered or not.
int PrintJobsRunning();
