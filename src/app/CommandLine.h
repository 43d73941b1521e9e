#pragma once

#include "base/Outcome.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// The command line of quorvel, read before any window system is touched, so that --help and
// --version work without a display.
namespace CommandLine {

// Every option the program takes. Options that do their work without a window (and end the
// program) are added here and handled in Run below.
void AddOptions(QCommandLineParser &parser);

// Reads the arguments (the program's name first), printing what --help, --version or a wrong
// option ask for. The status the program ends with when it ends here (after --help, --version,
// an export or a wrong option); none: go on and start the program.
std::optional<int> Run(const QStringList &arguments);

// Qt's -platform option, when the arguments give it ("" otherwise).
QString PlatformOption(const QStringList &arguments);

// Whether a window can be shown: fails, saying why and what to do, when no display looks
// reachable, so that the program can say so instead of the window system aborting it.
// platform: Qt's -platform option, if any.
Outcome CheckDisplay(const QString &platform = QString());

} // namespace CommandLine
