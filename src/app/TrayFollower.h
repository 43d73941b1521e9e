#pragma once

#include "ui/main/TrayWatcher.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>

class Engine;
class Settings;
class frmQuorvel;

// The main window's place as the notification area comes and goes: into the tray when a panel
// offers one, back on the screen when it goes, and a notice (which the person may silence)
// while there is none.
class TrayFollower : public QObject
{
    Q_OBJECT
public:
    // probe: asks the desktop whether it offers a notification area (TrayWatcher).
    TrayFollower(frmQuorvel &main, Engine &engine, Settings &settings, TrayWatcher::Probe probe,
                 QObject *parent = nullptr);

    TrayWatcher *watcher() const { return m_watcher; }
    // The notice shown while the desktop has no notification area, while it is open.
    QMessageBox *notice() const { return m_notice.data(); }

    // Tells the person why the window stays on the screen, unless they asked not to be told.
    void showNotice();
    // From now on the window follows the watcher's answer, except once ended() holds.
    void follow(std::function<bool()> ended);

private:
    void onAvailability(bool available);

    frmQuorvel &m_main;
    Engine &m_engine;
    Settings &m_settings;
    TrayWatcher *m_watcher;
    QPointer<QMessageBox> m_notice;
    std::function<bool()> m_ended;
};
