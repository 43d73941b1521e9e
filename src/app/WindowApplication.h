#pragma once

#include "platform/LocalZone.h"

#include <QApplication>

// The window application as the program runs it: the local zone pinned before the window
// system's threads start and watched from then on, the program's name and translations, and
// no end when its last window closes (it lives in the notification area).
class WindowApplication
{
public:
    WindowApplication(int &argc, char **argv);
    WindowApplication(const WindowApplication &) = delete;
    WindowApplication &operator=(const WindowApplication &) = delete;

private:
    // Set before the application: the environment may not change once its threads run.
    bool m_zonePinned;
    QApplication m_application;
    LocalZone m_zone;
};
