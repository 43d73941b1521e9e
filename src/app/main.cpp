#include "app/CommandLine.h"
#include "app/ProgramInfo.h"
#include "app/QuorvelApp.h"
#include "app/Translations.h"
#include "app/WindowApplication.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A descriptor 0 to 2 that the program was started without would be taken by the next file
// opened (a Black box log), and what is printed would go there. Each gets /dev/null; standard
// output read-only, so that a write to it still fails and an export says so.
void holdStandardDescriptors()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    holdStandardDescriptors();
    // The command line is read before the window system is touched: --help and --version work
    // without a display, and a missing display is told as such instead of aborting.
    {
        QCoreApplication early(argc, argv);
        ProgramInfo::Apply();
        const QStringList arguments = early.arguments();
        // The window application loads the translations again for itself. Here they are loaded
        // only where a text may be printed: when arguments are given, or when the display cannot
        // be reached. A start from the desktop, without arguments, prints nothing here.
        const bool argumentsGiven = arguments.size() > 1;
        if (argumentsGiven)
            Translations::Install();
        if (const std::optional<int> ended = CommandLine::Run(arguments))
            return *ended;
        const QString platform = CommandLine::PlatformOption(arguments);
        Outcome display = CommandLine::CheckDisplay(platform);
        if (!display && !argumentsGiven) {
            Translations::Install();
            display = CommandLine::CheckDisplay(platform);
        }
        if (!display) {
            std::fprintf(stderr, "quorvel: %s\n", qPrintable(display.problem()));
            return 2;
        }
    }

    const WindowApplication application(argc, argv);

    QuorvelApp program{QuorvelApp::Options{}};
    switch (program.start()) {
    case QuorvelApp::StartResult::Running:
        return QApplication::exec();
    case QuorvelApp::StartResult::Ended:
        return 0;
    case QuorvelApp::StartResult::ShownRunning:
        std::fprintf(stderr, "quorvel: %s\n", qPrintable(QuorvelApp::ShownRunningText()));
        return 0;
    case QuorvelApp::StartResult::AnotherInstance:
    case QuorvelApp::StartResult::Failed:
        break;
    }
    return 1;
}
