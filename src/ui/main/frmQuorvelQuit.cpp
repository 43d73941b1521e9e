// frmQuorvel's closing and the program's quit, and the window's stored place.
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

bool frmQuorvel::Quit(QuitCause cause)
{
    if (m_ending)
        return true;
    if (cause == QuitCause::Program) {
        // A second Quit while the question is open (the tray menu again) is the same request.
        if (m_askingToQuit)
            return false;
        m_askingToQuit = true;
        const auto answer = ShowMessage(
            nullptr, QMessageBox::Question, tr("Quorvel"),
            tr("If you quit, new connections will be no longer timed. Do you want to quit ?"));
        m_askingToQuit = false;
        if (m_ending)
            return true; // the session ended while the question was open
        if (answer != QMessageBox::Yes)
            return false;
        if (LoginRequired(m_engine.names())) {
            const SupervisorAnswer password = AskSupervisorPassword(m_engine, tr("Quit"));
            if (m_ending)
                return true; // the session ended while the prompt was open
            if (password == SupervisorAnswer::Wrong) {
                ShowMessage(nullptr, QMessageBox::Critical, tr("Warning"),
                            tr("Only the Supervisor can quit Quorvel"));
                return false;
            }
            if (password != SupervisorAnswer::Right)
                return false;
        }
    }
    m_ending = true;
    tmrTimer->stop();
    storePosition();
    m_engine.EndTimingForQuit();
    DeleteTrayIcon();
    for (auto &warning : m_warnings) {
        if (warning)
            warning->hide();
    }
    hide();
    Q_EMIT programEnded();
    return true;
}

// Where the person put the window, in the twips of XPos and YPos, for the next start: once it
// has come to rest after a move, and at the end of the program.
void frmQuorvel::storePosition()
{
    m_positionTimer.stop();
    if (!m_placed)
        return;
    m_engine.StoreMainWindowPlace(pos() * TwipsPerPixel);
}

void frmQuorvel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Only moves of a window on the screen are the person's; the start places it first.
    if (isVisible() && !m_ending) {
        m_placed = true;
        m_positionTimer.start();
    }
}

void frmQuorvel::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    // The close box only puts the window away; the program goes on.
    putAway();
    event->ignore();
}

void frmQuorvel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Without a tray the task bar entry is the way back: a window restored from it shows the
    // product caption, as one shown from the tray does.
    if (event->type() == QEvent::WindowStateChange && !m_trayAvailable && !m_ending &&
        !isMinimized() && m_engine.state().TimerInCaption) {
        m_engine.SetTimerInCaption(false);
        m_engine.RefreshCaptionAndTooltip();
    }
}
