#include "ui/main/frmQuorvel.h"

#include "accounts/Accounts.h"
#include "engine/Engine.h"
#include "engine/TickTimer.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "ui/accounts/PasswordChange.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/blackbox/frmBlackbox.h"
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
#include <QPainter>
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

// An outline drawn inside its rectangle, of a given width. Painted by hand rather than by a style
// sheet: the style sheet would bring in the whole style-sheet style (its code and caches) for
// four rectangles, for the rest of the run.
class OutlineShape : public QFrame
{
public:
    OutlineShape(QWidget *parent, int width) : QFrame(parent), m_width(width) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor colour = palette().color(QPalette::WindowText);
        const QRect r = rect();
        const int w = std::min({m_width, r.width() / 2, r.height() / 2});
        painter.fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
        painter.fillRect(QRect(r.left(), r.bottom() + 1 - w, r.width(), w), colour);
        painter.fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), colour);
        painter.fillRect(QRect(r.right() + 1 - w, r.top() + w, w, r.height() - 2 * w), colour);
    }

private:
    int m_width;
};

QFrame *makeShape(QWidget *parent, const char *name, const QRect &rect, const QColor &colour,
                  int width)
{
    auto *shape = new OutlineShape(parent, width);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(rect.translated(0, frmQuorvel::FrameOffset));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The outline keeps its colour where it can be seen on the window's background (a dark
    // theme hides black), else it takes the palette's text colour (as the frame it sits in has
    // it: the shape's own is the outline's).
    Look::FollowPalette(shape, [shape, colour] {
        const QColor seen = Look::Readable(
            colour, Look::BackgroundBehind(shape),
            shape->parentWidget()->palette().color(QPalette::WindowText), Look::ShapeContrast);
        QPalette palette = shape->palette();
        if (palette.isBrushSet(QPalette::Active, QPalette::WindowText) &&
            palette.color(QPalette::WindowText) == seen)
            return;
        palette.setColor(QPalette::WindowText, seen);
        shape->setPalette(palette);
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
    setFixedSize(ClientWidth, ClientHeight);

    // A dragged window moves many times a second: its place is stored once it rests.
    m_positionTimer.setSingleShot(true);
    m_positionTimer.setInterval(PositionRestMilliseconds);
    connect(&m_positionTimer, &QTimer::timeout, this, &frmQuorvel::storePosition);
    buildMenus();
    // This window is where the engine shows things; the resize event already asks it to.
    m_engine.setWindows(this);

    // The tick may wait inside a window it opens; TickTimer goes on firing inside it.
    tmrTimer = new TickTimer([this] { m_engine.tick(); }, this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setInterval(1000);
    tmrTimer->start();
}

frmQuorvel::~frmQuorvel()
{
    m_engine.setWindows(nullptr);
    for (auto &warning : m_warnings)
        delete warning.data();
    delete m_trayMenu;
}

void frmQuorvel::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QWidget::setVisible(visible);
}

void frmQuorvel::ensureBuilt()
{
    if (built())
        return;
    buildControls();
    for (size_t row = 0; row < rows.size(); ++row)
        applyRowText(row);
    cmdSetup->setEnabled(m_setupEnabled);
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
    connect(cmdPasswd, &QPushButton::clicked, this, [this] {
        ChangePassword(m_engine, this);
        ReturnFreedMemory();
    });
    connect(cmdAbout, &QPushButton::clicked, this, &frmQuorvel::showAboutFromButton);
}

void frmQuorvel::buildMenus()
{
    // The menus exist from the start (their keys work while the window is active); the bar that
    // shows them is made when it is first shown (ensureMenuBar).
    mnuFichier = new QMenu(tr("&File"), this);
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

    mnuAide = new QMenu(tr("&Help"), this);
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
            if (m_menuFromKeyboard && (!menuBar || !menuBar->activeAction()) &&
                !mnuFichier->isVisible() && !mnuAide->isVisible()) {
                m_menuFromKeyboard = false;
                HideMenuBar();
            }
        });
    };
    connect(mnuFichier, &QMenu::aboutToHide, this, leftMenus);
    connect(mnuAide, &QMenu::aboutToHide, this, leftMenus);
    m_leftMenus = leftMenus;

    // The icon's menu: Quit alone, drawn bold as the default item.
    m_trayMenu = new QMenu();
    m_trayMenu->setObjectName(QStringLiteral("mnuTray"));
    m_trayMenu->addAction(mnuQuit);
    m_trayMenu->setDefaultAction(mnuQuit);
    connect(m_trayMenu, &QMenu::aboutToShow, this, [this] { m_trayBusy = true; });
    connect(m_trayMenu, &QMenu::aboutToHide, this, [this] { m_trayBusy = false; });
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
