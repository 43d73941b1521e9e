// What frmQuorvel's buttons and menus open: the about box, help, Setup and the Black box.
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

void frmQuorvel::showAboutFromButton()
{
    ensureBuilt();
    hide();
    cmdAbout->setEnabled(false);
    {
        frmAboutBox about(m_engine);
        about.exec();
    }
    cmdAbout->setEnabled(true);
    if (!m_ending)
        show();
}

void frmQuorvel::showAboutFromMenu()
{
    HideMenuBar();
    mnuAbout->setEnabled(false);
    hide();
    {
        frmAboutBox about(m_engine);
        about.exec();
    }
    if (!m_ending)
        show();
    mnuAbout->setEnabled(true);
}

void frmQuorvel::openHelp()
{
    if (m_openHelp)
        m_openHelp();
}

void frmQuorvel::openSetup()
{
    // The same rule as the tick's login: with a user list that cannot be read the password is
    // asked too, rather than opening Setup to whoever clicks.
    if (LoginRequired(m_engine.names())) {
        const SupervisorAnswer answer = AskSupervisorForSetup(m_engine, this);
        if (answer == SupervisorAnswer::Wrong)
            ShowMessage(this, QMessageBox::Information, tr("Setup"),
                        tr("Only the Supervisor is allowed to access the setup."));
        if (answer != SupervisorAnswer::Right)
            return;
    }
    ensureBuilt();
    SetSetupEnabled(false);
    hide();
    {
        frmSetup setup(m_engine, this);
        setup.exec();
    }
    if (m_ending)
        return;
    show();
    // A connection timed since the dialog opened keeps the button disabled until it ends.
    SetSetupEnabled(!m_engine.state().ConnectionStarted);
    if (cmdSetup->isEnabled())
        cmdSetup->setFocus();
    m_engine.RefreshCaptionAndTooltip();
}

void frmQuorvel::openBlackBox()
{
    // With several users the viewer shows the Black boxes of the one who identifies; the
    // Supervisor alone sees everyone's. CurrentUser, the user being timed, stays as it is. A user
    // list that cannot be read asks too (and the login then says it cannot list the users): a
    // failure never opens everyone's boxes.
    QString viewingUser = SupervisorName;
    if (LoginRequired(m_engine.names())) {
        viewingUser = IdentifyUser(m_engine, this);
        if (viewingUser == NoUserName || m_ending)
            return;
    }
    ensureBuilt();
    cmdBlackBox->setEnabled(false);
    hide();
    {
        frmBlackbox viewer(m_engine, viewingUser, this);
        viewer.exec();
    }
    if (!m_ending)
        show();
    cmdBlackBox->setEnabled(true);
    cmdBlackBox->setFocus();
}
