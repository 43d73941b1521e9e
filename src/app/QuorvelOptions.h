#pragma once

#include <QLocale>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Clock;
class ProbeClient;

// What start-up and the quit path reach outside the process. Left empty, each is the real
// one; tests give their own.
struct QuorvelOptions
{
    QString dataFolder;     // default: DefaultDataFolder()
    QString runtimeFolder;  // where the socket that raises a running instance goes when the data
                            // folder's path is too long for a socket; default: the OS user's
                            // runtime folder
    Clock *clock = nullptr; // default: the system clock
    ProbeClient *probe = nullptr;              // default: the probe library beside the program
    std::function<bool(const QUrl &)> openUrl; // default: the desktop's web browser, when one is
                                               // set up (false: the program's help window)
    QString helpPage;                          // default: the installed (or build tree) help page
    std::optional<bool> trayAvailable;         // the answer at start; default: ask the desktop
    std::function<bool()> trayProbe;           // asked again as the session goes on; default:
                                               // trayAvailable if given, else the desktop
    bool watchSignals = true;
    // The person's autostart entry, written only when they turn it on: the configuration
    // folder it lives in (default $XDG_CONFIG_HOME) and the program it starts (default: this
    // one).
    QString configHome;
    QString program;
    QLocale locale = QLocale::system();
};
