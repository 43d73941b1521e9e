#pragma once

#include <QString>

// The main window's "start with the session" switch over the person's autostart entry
// (platform/Autostart): read when the menu opens, changed when it is chosen, a failure told.
class AutostartSwitch
{
public:
    // configHome: where the entry lives; program: the program it starts.
    AutostartSwitch(QString configHome, QString program);

    bool isOn() const;
    void turn(bool on) const;

private:
    QString m_configHome;
    QString m_program;
};
