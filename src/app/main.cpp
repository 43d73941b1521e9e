#include "Artwork.h"
#include "CommandLine.h"
#include "ProgramInfo.h"
#include "QuorvelApp.h"
#include "Translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The command line is read before the window system is touched: --help and --version work
    // without a display, and a missing display is told as such instead of aborting.
    {
        QCoreApplication early(argc, argv);
        ProgramInfo::Apply();
        Translations::Install();
        const CommandLine::Outcome line = CommandLine::Run(early.arguments());
        if (line.exitStatus)
            return *line.exitStatus;
        if (const QString problem = CommandLine::DisplayProblem(line.platform);
            !problem.isEmpty()) {
            std::fprintf(stderr, "quorvel: %s\n", qPrintable(problem));
            return 2;
        }
    }

    QApplication app(argc, argv);
    ProgramInfo::Apply();
    Translations::Install();
    // The program lives in the notification area: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(Artwork::StopwatchIcon());

    QuorvelApp program{QuorvelApp::Options{}};
    switch (program.start()) {
    case QuorvelApp::StartResult::Running:
        return QApplication::exec();
    case QuorvelApp::StartResult::Ended:
        return 0;
    case QuorvelApp::StartResult::AnotherInstance:
    case QuorvelApp::StartResult::Failed:
        break;
    }
    return 1;
}
