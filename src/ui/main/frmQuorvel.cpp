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


// The x of the seven digits of a row and of its two colons; the y of the three rows.
constexpr std::array<int, 7> DigitX = {64, 76, 88, 106, 118, 136, 148};
constexpr std::array<int, 2> ColonX = {100, 130};
constexpr std::array<int, 3> RowY = {8, 33, 58};
// hhh:mm:ss: the character of each of the seven digit positions.
constexpr std::array<int, 7> DigitChar = {0, 1, 2, 4, 5, 7, 8};

// fraFrame's top border lies this far above the client area, out of sight.
constexpr int FrameOffset = 6;

// The notification area keeps 63 characters of a tooltip and its terminating NUL.
constexpr int TrayTooltipLength = 63;

int warningIndex(EngineWindows::Warning which)
{
    return static_cast<int>(which);
}

QFrame *makeShape(QWidget *parent, const char *name, const QRect &rect, const QColor &colour,
                  int width)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(rect.translated(0, FrameOffset));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The outline keeps its colour where it can be seen on the window's background (a dark
    // theme hides black), else it takes the palette's text colour.
    Look::FollowPalette(shape, [shape, colour, width] {
        const QColor seen = Look::Readable(colour, Look::BackgroundBehind(shape),
                                           shape->palette().color(QPalette::WindowText),
                                           Look::ShapeContrast);
        const QString sheet = QStringLiteral("QFrame#%1 { border: %2px solid rgb(%3, %4, %5); "
                                             "background: transparent; }")
                                  .arg(shape->objectName())
                                  .arg(width)
                                  .arg(seen.red())
                                  .arg(seen.green())
                                  .arg(seen.blue());
        if (shape->styleSheet() != sheet)
            shape->setStyleSheet(sheet);
    });
    return shape;
}

// A plain QWidget is told to screen readers as a "filler"; this one is the program's window.
QAccessibleInterface *accessibleMainWindow(const QString &className, QObject *object)
{
    if (className == QLatin1String("frmQuorvel") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

frmQuorvel::frmQuorvel(Engine &engine, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine)
{
    static const bool accessibleRole = [] {
        QAccessible::installFactory(accessibleMainWindow);
        return true;
    }();
    Q_UNUSED(accessibleRole)
    setObjectName(QStringLiteral("frmQuorvel"));
    setWindowTitle(Engine::ProductCaption);
    setWindowIcon(Artwork::StopwatchIcon());
    setFixedSize(ClientWidth, ClientHeight);

    // A dragged window moves many times a second: its place is stored once it rests.
    m_positionTimer.setSingleShot(true);
    m_positionTimer.setInterval(PositionRestMilliseconds);
    connect(&m_positionTimer, &QTimer::timeout, this, &frmQuorvel::storePosition);
    buildControls();
    buildMenus();
    // This window is where the engine shows things; the resize event already asks it to.
    m_engine.setWindows(this);

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(1000);
    // Queued: Qt does not fire a timer again while its own timeout is being handled, and the
    // tick may wait inside a window (the billing-date prompt, the timing question, the login,
    // the new-period message). Handled from the event queue, the firing returns at once and the
    // timer goes on firing inside those windows' event loops, as the engine expects.
    connect(tmrTimer, &QTimer::timeout, this, [this] { m_engine.tick(); }, Qt::QueuedConnection);
    tmrTimer->start();
}

frmQuorvel::~frmQuorvel()
{
    m_engine.setWindows(nullptr);
    for (auto &warning : m_warnings)
        delete warning.data();
    delete m_trayMenu;
}

void frmQuorvel::buildControls()
{
    fraFrame = new QFrame(this);
    fraFrame->setObjectName(QStringLiteral("fraFrame"));
    fraFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraFrame->setGeometry(0, -FrameOffset, ClientWidth, ClientHeight + FrameOffset);
    fraFrame->setMouseTracking(true);
    fraFrame->installEventFilter(this);

    struct LabelRow
    {
        QLabel *frmQuorvel::*member;
        const char *name;
        const char *text;
        QRect rect;
    };
    const std::array<LabelRow, 3> labels = {{
        {&frmQuorvel::lblSession, "lblSession", QT_TR_NOOP("Session:"), QRect(6, 9, 54, 16)},
        {&frmQuorvel::lblJour, "lblJour", QT_TR_NOOP("Day:"), QRect(29, 34, 31, 16)},
        {&frmQuorvel::lblMois, "lblMois", QT_TR_NOOP("Month:"), QRect(18, 60, 42, 16)},
    }};
    for (const LabelRow &row : labels) {
        auto *label = new QLabel(tr(row.text), fraFrame);
        label->setObjectName(QLatin1String(row.name));
        label->setGeometry(row.rect.translated(0, FrameOffset));
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setFont(Look::SansFont(Look::Px975));
        Look::SetTextColour(label, Look::Navy);
        label->installEventFilter(this);
        this->*row.member = label;
    }
    // The classic face is narrower than the faces a Linux desktop substitutes for it: step the
    // size down, the same for all three labels, until every text fits its fixed box.
    for (int size = Look::Px975; size > Look::Px675; --size) {
        const QFontMetrics metrics(Look::SansFont(size));
        const bool fits = std::all_of(labels.begin(), labels.end(), [&](const LabelRow &row) {
            return metrics.horizontalAdvance(tr(row.text)) <= row.rect.width();
        });
        if (fits || size == Look::Px675 + 1) {
            for (const LabelRow &row : labels)
                (this->*row.member)->setFont(Look::SansFont(size));
            break;
        }
    }

    shpRect1 = makeShape(fraFrame, "shpRect1", QRect(63, 7, 98, 23), Look::ShapeGrey, 1);
    shpRect2 = makeShape(fraFrame, "shpRect2", QRect(63, 32, 98, 23), Look::ShapeGrey, 1);
    shpRect3 = makeShape(fraFrame, "shpRect3", QRect(63, 57, 98, 23), Look::ShapeGrey, 1);
    shpRectangle = makeShape(fraFrame, "shpRectangle", QRect(6, 5, 158, 78), Qt::black, 2);

    // Each row covers its grey frame (one pixel around the digits), where it shows its focus.
    const std::array<std::pair<const char *, QString>, 3> rowNames = {{
        {"rowSession", tr("Session")},
        {"rowJour", tr("Day")},
        {"rowMois", tr("Month")},
    }};
    for (size_t row = 0; row < RowY.size(); ++row) {
        auto *timerRow = new TimerRow(rowNames[row].second, fraFrame);
        timerRow->setObjectName(QLatin1String(rowNames[row].first));
        const QPoint origin(DigitX[0] - 1, RowY[row] - 1 + FrameOffset);
        timerRow->setGeometry(QRect(origin, QSize(98, 23)));
        rows[row] = timerRow;
        const QPoint inRow = -origin + QPoint(0, FrameOffset);
        for (size_t pos = 0; pos < DigitX.size(); ++pos) {
            const size_t index = 7 * row + pos;
            auto *image = new DigitImage(DigitImage::Kind::Digit, timerRow);
            image->setObjectName(QStringLiteral("imgNum%1").arg(index));
            image->move(QPoint(DigitX[pos], RowY[row]) + inRow);
            imgNum[index] = image;
        }
        // Created after the row's digits so that each colon covers the first column of the digit
        // that follows it, as one unbroken strip.
        for (size_t c = 0; c < ColonX.size(); ++c) {
            const size_t index = 2 * row + c;
            auto *colon = new DigitImage(DigitImage::Kind::Colon, timerRow);
            colon->setObjectName(QStringLiteral("imgPT%1").arg(index));
            colon->move(QPoint(ColonX[c], RowY[row]) + inRow);
            imgPT[index] = colon;
        }
    }

    struct ButtonRow
    {
        QPushButton *frmQuorvel::*member;
        const char *name;
        const char *text;
        int y;
    };
    const std::array<ButtonRow, 4> buttons = {{
        {&frmQuorvel::cmdSetup, "cmdSetup", QT_TR_NOOP("Setup"), 5},
        {&frmQuorvel::cmdBlackBox, "cmdBlackBox", QT_TR_NOOP("Black box"), 24},
        {&frmQuorvel::cmdPasswd, "cmdPasswd", QT_TR_NOOP("Password"), 43},
        {&frmQuorvel::cmdAbout, "cmdAbout", QT_TR_NOOP("About"), 62},
    }};
    for (const ButtonRow &row : buttons) {
        auto *button = new QPushButton(tr(row.text), fraFrame);
        button->setObjectName(QLatin1String(row.name));
        button->setGeometry(167, row.y + FrameOffset, 52, 19);
        button->setFont(Look::SmallFont(Look::Px675));
        button->setAutoDefault(false);
        this->*row.member = button;
    }
    // A longer word of another language steps its button's face down until it fits.
    for (const ButtonRow &row : buttons) {
        QPushButton *button = this->*row.member;
        QStyleOptionButton option;
        option.initFrom(button);
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        for (int size = Look::Px675; size > Look::Px675 - 3; --size) {
            button->setFont(Look::SmallFont(size));
            if (button->fontMetrics().horizontalAdvance(button->text()) <= room)
                break;
        }
    }
    cmdSetup->installEventFilter(this);
    cmdBlackBox->installEventFilter(this);

    connect(cmdSetup, &QPushButton::clicked, this, &frmQuorvel::openSetup);
    connect(cmdBlackBox, &QPushButton::clicked, this, &frmQuorvel::openBlackBox);
    connect(cmdPasswd, &QPushButton::clicked, this, [this] { ChangePassword(m_engine, this); });
    connect(cmdAbout, &QPushButton::clicked, this, &frmQuorvel::showAboutFromButton);
}

void frmQuorvel::buildMenus()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // A global menu bar would take the menus out of the window, and with them the menu bar that
    // follows the pointer.
    menuBar->setNativeMenuBar(false);
    menuBar->hide();

    mnuFichier = menuBar->addMenu(tr("&File"));
    mnuFichier->setObjectName(QStringLiteral("mnuFichier"));
    // Whether the desktop starts Quorvel at this person's login: anyone's own choice, with no
    // password, and off until chosen. Shown once the application gives it its entry to follow.
    mnuAutostart = mnuFichier->addAction(tr("&Start Quorvel when I log in"));
    mnuAutostart->setObjectName(QStringLiteral("mnuAutostart"));
    mnuAutostart->setCheckable(true);
    mnuAutostart->setVisible(false);
    connect(mnuFichier, &QMenu::aboutToShow, this, [this] {
        if (m_autostartOn)
            mnuAutostart->setChecked(m_autostartOn());
    });
    connect(mnuAutostart, &QAction::triggered, this, [this](bool on) {
        HideMenuBar();
        if (m_setAutostart)
            m_setAutostart(on);
    });
    mnuFichier->addSeparator();
    mnuQuit = mnuFichier->addAction(tr("&Quit"));
    mnuQuit->setObjectName(QStringLiteral("mnuQuit"));

    mnuAide = menuBar->addMenu(tr("&Help"));
    mnuAide->setObjectName(QStringLiteral("mnuAide"));
    mnuContenu = mnuAide->addAction(tr("&Contents"));
    mnuContenu->setObjectName(QStringLiteral("mnuContenu"));
    mnuSeparator = mnuAide->addSeparator();
    mnuSeparator->setObjectName(QStringLiteral("mnuSeparator"));
    mnuAbout = mnuAide->addAction(tr("&About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    connect(mnuQuit, &QAction::triggered, this, [this] {
        HideMenuBar();
        Quit(QuitCause::Program);
    });
    connect(mnuContenu, &QAction::triggered, this, [this] {
        HideMenuBar();
        openHelp();
    });
    connect(mnuAbout, &QAction::triggered, this, &frmQuorvel::showAboutFromMenu);

    // The keys work while the window is active, whether or not the menu bar is shown.
    // Ctrl+Q on every desktop; not QKeySequence::Quit, which some platforms leave without a key.
    mnuQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuContenu->setShortcut(QKeySequence::HelpContents);
    addAction(mnuQuit);
    addAction(mnuContenu);
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("actMenuBar"));
    menuKey->setShortcut(Qt::Key_F10);
    connect(menuKey, &QAction::triggered, this, [this] { openMenuBarFromKeyboard(mnuFichier); });
    addAction(menuKey);
    // When the keyboard leaves the menu bar (Escape, a command chosen) the bar goes again; it is
    // looked at once the menus have settled, so that moving from one menu to the next keeps it.
    const auto leftMenus = [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_menuFromKeyboard && !menuBar->activeAction() && !mnuFichier->isVisible() &&
                !mnuAide->isVisible()) {
                m_menuFromKeyboard = false;
                HideMenuBar();
            }
        });
    };
    connect(mnuFichier, &QMenu::aboutToHide, this, leftMenus);
    connect(mnuAide, &QMenu::aboutToHide, this, leftMenus);
    menuBar->installEventFilter(this);
    m_leftMenus = leftMenus;

    // The icon's menu: Quit alone, drawn bold as the default item.
    m_trayMenu = new QMenu();
    m_trayMenu->setObjectName(QStringLiteral("mnuTray"));
    m_trayMenu->addAction(mnuQuit);
    m_trayMenu->setDefaultAction(mnuQuit);
    connect(m_trayMenu, &QMenu::aboutToShow, this, [this] { m_trayBusy = true; });
    connect(m_trayMenu, &QMenu::aboutToHide, this, [this] { m_trayBusy = false; });
}

// --- EngineWindows -------------------------------------------------------------------------

bool frmQuorvel::AskTimingQuestion()
{
    return ShowMessageWithdrawable(m_question, nullptr, QMessageBox::Question, tr("Quorvel"),
                                   tr("A connection was detected, do you want to time it ?"),
                                   true) == QMessageBox::Yes;
}

QString frmQuorvel::LoginAtConnection()
{
    return LoginUserAtConnection(m_engine, nullptr, &m_login);
}

void frmQuorvel::WithdrawConnectionQuestion()
{
    if (m_question)
        m_question->done(QMessageBox::NoButton);
    if (m_login)
        m_login->withdraw();
}

bool frmQuorvel::AskBillingDate(const QString &isp, const QString &label)
{
    frmResetDate dialog(m_engine, isp, label, false);
    // Only OK accepts (its Cancel is disabled); the program's end closes it without a day.
    return dialog.exec() == QDialog::Accepted;
}

void frmQuorvel::ShowNewPeriodMessage(const QString &text)
{
    ShowMessage(nullptr, QMessageBox::Information, tr("Quorvel"), text, true);
}

void frmQuorvel::ShowWarning(Warning which)
{
    QPointer<frmWarning> &slot = m_warnings[static_cast<size_t>(warningIndex(which))];
    if (slot) {
        slot->show();
        slot->raise();
        return;
    }
    slot = new frmWarning(m_engine, which);
    slot->show();
}

void frmQuorvel::ShowLimitNotice(Warning, const QString &text)
{
    // The same way out as the problems' notices, under a title of its own.
    notifyWithoutWaiting(tr("Quorvel: limit near"), text, 15000);
}

void frmQuorvel::ShowLimitReached(Warning, const QString &text)
{
    notifyWithoutWaiting(tr("Quorvel: limit reached"), text, 15000);
}

frmWarning *frmQuorvel::openWarning(Warning which) const
{
    return m_warnings[static_cast<size_t>(warningIndex(which))].data();
}

void frmQuorvel::ShowTimerDigits(const QString &text, int row)
{
    if (row < 0 || row > 2 || text.size() < 9)
        return;
    for (size_t pos = 0; pos < DigitChar.size(); ++pos) {
        const int digit = text.at(DigitChar[pos]).unicode() - u'0';
        imgNum[7 * static_cast<size_t>(row) + pos]->setDigit(digit);
    }
    rows[static_cast<size_t>(row)]->setValue(text.left(9));
}

void frmQuorvel::SetCaptionAndTooltip(const QString &text)
{
    setWindowTitle(text);
    UpdateTrayIcon(text);
}

void frmQuorvel::SetSetupEnabled(bool enabled)
{
    cmdSetup->setEnabled(enabled);
}

void frmQuorvel::ShowProblem(Problem cause, const QString &text)
{
    Q_UNUSED(cause)
    // Never waits: the tick that found the failure goes on.
    notifyWithoutWaiting(tr("Quorvel"), text, 30000);
}

// Every notice goes out the one way DesktopNotice decides (the notification service, else the
// balloon or a window); the icon exists before a notification area does (to be taken in when
// one comes), so the balloon is used only while one is there.
void frmQuorvel::notifyWithoutWaiting(const QString &title, const QString &text, int milliseconds)
{
    if (!m_notice) {
        m_notice = new DesktopNotice(
            [this] { return m_trayAvailable && m_tray && m_tray->isVisible() ? m_tray : nullptr; },
            this);
        m_notice->setObjectName(QStringLiteral("notice"));
    }
    m_notice->send(title, text, milliseconds);
}

// --- Tray ----------------------------------------------------------------------------------

void frmQuorvel::AddTrayIcon(const QString &tooltip)
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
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
    m_engine.state().TimerInCaption = false;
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
    m_engine.state().TimerInCaption = true;
    if (m_trayAvailable)
        hide();
    else
        showMinimized();
    m_engine.RefreshCaptionAndTooltip();
}

// --- Menu bar ------------------------------------------------------------------------------

void frmQuorvel::RecordNormalSize()
{
    m_normalHeight = height() * TwipsPerPixel;
    m_normalWidth = width() * TwipsPerPixel;
}

qint32 frmQuorvel::MenuBarHeight() const
{
    const int pixels = menuBar->sizeHint().height();
    return pixels > 0 ? pixels * TwipsPerPixel : 285;
}

bool frmQuorvel::menuBarShown() const
{
    return menuBar->isVisibleTo(this);
}

void frmQuorvel::ShowMenuBar()
{
    const int bar = MenuBarHeight() / TwipsPerPixel;
    const int width = m_normalWidth / TwipsPerPixel;
    setFixedSize(width, (m_normalHeight + MenuBarHeight()) / TwipsPerPixel);
    menuBar->setGeometry(0, 0, width, bar);
    menuBar->show();
    fraFrame->move(0, bar - FrameOffset);
}

void frmQuorvel::HideMenuBar()
{
    menuBar->hide();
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
            if (!mnemonic.isEmpty() &&
                mnemonic[0].key() == Qt::Key(event->key()) && mnemonic[0].keyboardModifiers() == Qt::AltModifier) {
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

// --- About, help, buttons ------------------------------------------------------------------

void frmQuorvel::showAboutFromButton()
{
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
        const int outcome = AskSupervisorForSetup(m_engine, this);
        if (outcome == 0)
            ShowMessage(this, QMessageBox::Information, tr("Setup"),
                        tr("Only the Supervisor is allowed to access the setup."));
        if (outcome != 1)
            return;
    }
    cmdSetup->setEnabled(false);
    hide();
    {
        frmSetup setup(m_engine, this);
        setup.exec();
    }
    if (m_ending)
        return;
    show();
    // A connection timed since the dialog opened keeps the button disabled until it ends.
    cmdSetup->setEnabled(!m_engine.state().ConnectionStarted);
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

// --- Closing and quitting ------------------------------------------------------------------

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
            const int outcome = AskSupervisorPassword(m_engine, tr("Quit"));
            if (m_ending)
                return true; // the session ended while the prompt was open
            if (outcome == 0) {
                ShowMessage(nullptr, QMessageBox::Critical, tr("Warning"),
                            tr("Only the Supervisor can quit Quorvel"));
                return false;
            }
            if (outcome != 1)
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
    const QPoint place = pos() * TwipsPerPixel;
    if (m_engine.settings().GetXPos() != place.x())
        m_engine.settings().SetXPos(place.x());
    if (m_engine.settings().GetYPos() != place.y())
        m_engine.settings().SetYPos(place.y());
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
        m_engine.state().TimerInCaption = false;
        m_engine.RefreshCaptionAndTooltip();
    }
}

// --- Paint and resize ----------------------------------------------------------------------

void frmQuorvel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    applyAlwaysOnTop();
}

void frmQuorvel::applyAlwaysOnTop()
{
    const auto setting = m_engine.settings().GetAlwaysOnTop();
    if (!setting)
        return;
    const bool wanted = *setting == 1;
    if (wanted == windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing a window flag re-creates the native window, which must not happen inside its own
    // paint; do it just after, keeping the place and without taking the focus.
    QTimer::singleShot(0, this, [this, wanted] {
        if (!m_ending)
            SetStaysOnTop(this, wanted);
    });
}

void frmQuorvel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_engine.RefreshCaptionAndTooltip();
}
