#pragma once

// The entry point of the printing module (quorvel-print.so), the one piece of the program that
// links Qt Print Support and CUPS. The program loads the module at its first print, so that
// neither library is mapped while nobody prints.
//
// The version is part of the symbol's name: a module of another version is not bound.

#include <QString>
#include <QStringList>

// Prints the lines on the system's default destination, on the calling thread, and gives a
// PrintOutcome (BlackBoxPrinting.h) as an int.
using QuorvelPrintLinesFunction = int (*)(const QStringList *lines, const QString *documentName);
inline constexpr char QuorvelPrintLinesSymbol[] = "quorvel_print_lines_v1";
