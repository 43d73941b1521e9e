#include "Artwork.h"
#include "QuorvelApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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
