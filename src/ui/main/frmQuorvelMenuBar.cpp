// frmQuorvel's menu bar, hidden until the mouse reaches the window's top edge or a key asks
// for it.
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

void frmQuorvel::RecordNormalSize()
{
    m_normalHeight = height() * TwipsPerPixel;
    m_normalWidth = width() * TwipsPerPixel;
}

QMenuBar *frmQuorvel::ensureMenuBar()
{
    if (menuBar)
        return menuBar;
    // Made on first use: a menu bar asks the style for its title bar icons when it is made, and
    // reading those loads every image plug-in, which a program resting in the notification area
    // does not need.
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // A global menu bar would take the menus out of the window, and with them the menu bar that
    // follows the pointer.
    menuBar->setNativeMenuBar(false);
    menuBar->hide();
    menuBar->addMenu(mnuFichier);
    menuBar->addMenu(mnuAide);
    menuBar->installEventFilter(this);
    return menuBar;
}

qint32 frmQuorvel::MenuBarHeight() const
{
    // Its height is the bar's own: asking for it makes the bar.
    const int pixels = const_cast<frmQuorvel *>(this)->ensureMenuBar()->sizeHint().height();
    return pixels > 0 ? pixels * TwipsPerPixel : 285;
}

bool frmQuorvel::menuBarShown() const
{
    return menuBar && menuBar->isVisibleTo(this);
}

void frmQuorvel::ShowMenuBar()
{
    ensureBuilt();
    const int bar = MenuBarHeight() / TwipsPerPixel;
    const int width = m_normalWidth / TwipsPerPixel;
    setFixedSize(width, (m_normalHeight + MenuBarHeight()) / TwipsPerPixel);
    ensureMenuBar()->setGeometry(0, 0, width, bar);
    menuBar->show();
    fraFrame->move(0, bar - FrameOffset);
}

void frmQuorvel::HideMenuBar()
{
    if (menuBar)
        menuBar->hide();
    if (fraFrame)
        fraFrame->move(0, -FrameOffset);
    setFixedSize(m_normalWidth / TwipsPerPixel, m_normalHeight / TwipsPerPixel);
}

void frmQuorvel::frameMouseMove(int y)
{
    const int twips = y * TwipsPerPixel;
    if (twips <= 15 * TwipsPerPixel && !menuBarShown())
        ShowMenuBar();
    else if (twips >= 0 && menuBarShown())
        HideMenuBar();
}

void frmQuorvel::openMenuBarFromKeyboard(QMenu *menu)
{
    if (m_ending)
        return;
    if (!menuBarShown())
        ShowMenuBar();
    m_menuFromKeyboard = true;
    menuBar->setFocus(Qt::MenuBarFocusReason);
    menuBar->setActiveAction(menu->menuAction());
}

void frmQuorvel::keyPressEvent(QKeyEvent *event)
{
    // Platforms differ on whether the Alt key's own events carry the Alt modifier.
    m_altAlone = event->key() == Qt::Key_Alt && (event->modifiers() & ~Qt::AltModifier) == 0;
    if (event->modifiers() == Qt::AltModifier && !menuBarShown()) {
        // The menus' own Alt+letter keys belong to the hidden menu bar, so they are read here.
        for (QMenu *menu : {mnuFichier, mnuAide}) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(menu->title());
            if (!mnemonic.isEmpty() && mnemonic[0].key() == Qt::Key(event->key()) &&
                mnemonic[0].keyboardModifiers() == Qt::AltModifier) {
                openMenuBarFromKeyboard(menu);
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void frmQuorvel::keyReleaseEvent(QKeyEvent *event)
{
    // Alt pressed and let go on its own, as in every window with a menu bar.
    if (event->key() == Qt::Key_Alt && m_altAlone && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::AltModifier) == 0 && !menuBarShown()) {
        m_altAlone = false;
        openMenuBarFromKeyboard(mnuFichier);
        return;
    }
    m_altAlone = false;
    QWidget::keyReleaseEvent(event);
}

bool frmQuorvel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menuBar && event->type() == QEvent::FocusOut && m_leftMenus) {
        m_leftMenus();
    } else if (watched == fraFrame && event->type() == QEvent::MouseMove) {
        frameMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint().y());
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == cmdSetup || watched == cmdBlackBox || watched == lblSession ||
                watched == lblJour || watched == lblMois)) {
        HideMenuBar();
    }
    return QWidget::eventFilter(watched, event);
}
