#include "app/TrayFollower.h"

#include "engine/Engine.h"
#include "settings/Settings.h"
#include "ui/common/Messages.h"
#include "ui/main/frmQuorvel.h"

#include <QCheckBox>

TrayFollower::TrayFollower(frmQuorvel &main, Engine &engine, Settings &settings,
                           TrayWatcher::Probe probe, QObject *parent)
    : QObject(parent), m_main(main), m_engine(engine), m_settings(settings),
      m_watcher(new TrayWatcher(std::move(probe), this))
{
}

void TrayFollower::showNotice()
{
    if (m_notice || m_settings.GetHideNoTrayNotice().value_or(0) == 1)
        return;
    QMessageBox *box = ShowMessageModeless(
        QMessageBox::Information, tr("Quorvel"),
        tr("This desktop has no notification area (system tray), so Quorvel "
           "keeps its window on the screen instead of an icon. If a panel with a "
           "notification area starts later, Quorvel moves into it.\n\n"
           "Closing the window minimises it; to quit, press Ctrl+Q or choose "
           "File > Quit (F10 shows the menu bar)."));
    auto *dontShow = new QCheckBox(tr("Don't show this again"), box);
    dontShow->setObjectName(QStringLiteral("chkDontShowAgain"));
    box->setCheckBox(dontShow);
    // Stored at once, so that the choice holds however the box goes away.
    connect(dontShow, &QCheckBox::toggled, this,
            [this](bool checked) { m_settings.SetHideNoTrayNotice(checked ? 1 : 0); });
    m_notice = box;
}

void TrayFollower::follow(std::function<bool()> ended)
{
    m_ended = std::move(ended);
    connect(m_watcher, &TrayWatcher::availabilityChanged, this, &TrayFollower::onAvailability,
            Qt::UniqueConnection);
}

void TrayFollower::onAvailability(bool available)
{
    if ((m_ended && m_ended()) || m_main.ending())
        return;
    m_main.setTrayAvailable(available);
    if (available) {
        if (m_notice)
            m_notice->close();
        m_main.AddTrayIcon(m_engine.state().TooltipText);
        // Into the tray, as the close box would; not while a dialog of the program is open,
        // which would lose the window it returns to.
        if (m_main.isVisible() && m_engine.state().OpenWindowCount == 0)
            m_main.putAway();
    } else if (!m_main.isVisible() || m_main.isMinimized()) {
        // The way back to the program went with the panel: the window comes back.
        m_main.showWindow();
    }
}
