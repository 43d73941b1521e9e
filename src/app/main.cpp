#include "Artwork.h"
#include "ExportCommand.h"
#include "QuorvelApp.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The exports print and end: no display, no instance lock, the store read-only.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (IsExportCommand(arguments)) {
        QCoreApplication console(argc, argv);
        return RunExportCommand(QCoreApplication::arguments(), stdout, stderr);
    }
    QApplication app(argc, argv);
    // The program lives in the notification area: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    QApplication::setWindowIcon(Artwork::StopwatchIcon());

    QuorvelApp program;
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
