#pragma once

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

struct Outcome
{
    // Set when the program ends here (after --help, --version or a wrong option) with this
    // status; unset: go on and start the program.
    std::optional<int> exitStatus;
    QString platform; // Qt's -platform option, when given
};

// Reads the arguments (the program's name first), printing what --help, --version or a wrong
// option ask for.
Outcome Run(const QStringList &arguments);

// Why no window can be shown ("" when a display looks reachable), so that the program can say
// so instead of the window system aborting it. platform: Qt's -platform option, if any.
QString DisplayProblem(const QString &platform = QString());

} // namespace CommandLine
