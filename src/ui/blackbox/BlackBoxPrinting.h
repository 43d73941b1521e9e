#pragma once

#include <QStringList>

// Printing a text of lines on the system's default print destination.
enum class PrintOutcome {
    Printed,       // the destination took the whole document
    NoDestination, // the system has no default destination
    Failed,        // a step failed: the document was abandoned or not taken
};

// Prints the lines one below the other in the destination's default font, flowing onto further
// pages as a page fills. Nothing more is printed after a failing step.
PrintOutcome PrintLinesOnDefaultPrinter(const QStringList &lines, const QString &documentName);
