// frmQuorvel's tray icon, and the window put away into it and shown again.
#include "ui/main/frmQuorvel.h"

#include "accounts/Accounts.h"
#include "engine/Engine.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "ui/accounts/PasswordChange.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/common/Artwork.h"
#include "ui/common/Look.h"
#include "ui/common/Messages.h"
#include "ui/common/WindowServices.h"
#include "ui/limits/frmResetDate.h"
#include "ui/main/DesktopNotice.h"
#include "ui/main/DigitImage.h"
#include "ui/main/TimerRow.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmWarning.h"
#include "ui/setup/AdminBridge.h"
#include "ui/setup/frmSetup.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>

namespace {

// The notification area keeps 63 characters of a tooltip and its terminating NUL.
constexpr int TrayTooltipLength = 63;

} // namespace

void frmQuorvel::AddTrayIcon(const QString &tooltip)
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(Artwork::StopwatchIcon(), this);
        m_tray->setObjectName(QStringLiteral("trayIcon"));
        m_tray->setContextMenu(m_trayMenu);
        connect(m_tray, &QSystemTrayIcon::activated, this, &frmQuorvel::trayActivated);
    }
    m_tray->setToolTip(tooltip.left(TrayTooltipLength));
    m_tray->show();
}

// Called at every tick: the icon was given when it was made and never changes, so only the
// tooltip is sent again (each icon sent makes the notification area draw it anew).
void frmQuorvel::UpdateTrayIcon(const QString &tooltip)
{
    if (!m_tray)
        return;
    m_tray->setToolTip(tooltip.left(TrayTooltipLength));
}

void frmQuorvel::DeleteTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

void frmQuorvel::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (m_trayBusy)
        return;
    m_trayBusy = true;
    // A double click begins with a single click, which has shown the window already; the menu
    // of a right click is the notification area's own, from setContextMenu.
    if (reason == QSystemTrayIcon::Trigger && !isVisible() &&
        m_engine.state().OpenWindowCount == 0 && !m_ending) {
        showWindow();
    }
    m_trayBusy = false;
}

void frmQuorvel::showWindow()
{
    if (m_ending)
        return;
    UpdateTrayIcon(Engine::ProductCaption);
    m_engine.SetTimerInCaption(false);
    HideMenuBar();
    m_engine.RefreshCaptionAndTooltip();
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void frmQuorvel::putAway()
{
    if (m_ending)
        return;
    m_engine.SetTimerInCaption(true);
    if (m_trayAvailable)
        hide();
    else
        showMinimized();
    m_engine.RefreshCaptionAndTooltip();
}
