/*
 * Builds a three-page options dialog, fills it from the engine, the settings store and the
 * autostart entry, and carries out what is chosen there. The constructor makes the pages first and
 * then calls load(), which writes into widgets that the page builders have created. save() gathers
 * the options into one SetupOptions and hands it to the engine in a single call. The Admin buttons
 * check the list selection first, then ask for confirmation or run a modal dialog, and the lists
 * are refilled from the store after an addition or a removal. Tables of member pointers tie rows
 * of widgets to their members, so building, loading, saving and the focus check walk the same
 * warning rows.
 */
#include "ui/setup/frmSetup.h"

#include "accounts/Accounts.h"
#include "accounts/Removal.h"
#include "engine/Engine.h"
#include "engine/SetupOptions.h"
#include "platform/Autostart.h"
#include "settings/Settings.h"
#include "ui/common/Messages.h"
#include "ui/limits/frmAjustement.h"
#include "ui/limits/frmReset.h"
#include "ui/limits/frmResetDate.h"
#include "ui/limits/frmTimeLimit.h"
#include "ui/setup/AdminBridge.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The most characters a warning box holds. QLineEdit applies this to setText() as well as to
// typing, so a longer text is cut to its first 75 characters when it is put in the box.
constexpr int WarningLength = 75;
// lblHeader: "Users:", 38 blanks, "ISP's:", the two words over the two lists.
constexpr int HeaderBlanks = 38;

// One warning's widgets and strings. Pointers to members let the table exist before any dialog
// does; they are applied with this->* on the dialog at hand. The caption is the source text,
// translated where it is used, and the last field is the index of the text in
// SetupOptions::warnings.
struct WarningRow
{
    QLabel *frmSetup::*label;
    QLineEdit *frmSetup::*box;
    QPushButton *frmSetup::*byDefault;
    const char *labelName;
    const char *boxName;
    const char *defaultName;
    const char *caption;
    SetupOptions::Warning which;
};

// In the order the focus check examines them: session, day, month.
const std::array<WarningRow, 3> WarningRows = {{
    {&frmSetup::lblSW, &frmSetup::txtSW, &frmSetup::cmdSDef, "lblSW", "txtSW", "cmdSDef",
     QT_TRANSLATE_NOOP("frmSetup", "Session warning:"), SetupOptions::SessionWarning},
    {&frmSetup::lblDW, &frmSetup::txtDW, &frmSetup::cmdDDef, "lblDW", "txtDW", "cmdDDef",
     QT_TRANSLATE_NOOP("frmSetup", "Day warning:"), SetupOptions::DayWarning},
    {&frmSetup::lblMW, &frmSetup::txtMW, &frmSetup::cmdMDef, "lblMW", "txtMW", "cmdMDef",
     QT_TRANSLATE_NOOP("frmSetup", "Month warning:"), SetupOptions::MonthWarning},
}};

// The order is tied to the stored value: index i is stored as i + 1, so " Month" at index 2 is
// stored as 3. Moving a caption would change what an already stored number selects.
const std::array<const char *, 4> TimerCaptions = {
    QT_TRANSLATE_NOOP("frmSetup", " Session"), QT_TRANSLATE_NOOP("frmSetup", " Day"),
    QT_TRANSLATE_NOOP("frmSetup", " Month"), QT_TRANSLATE_NOOP("frmSetup", " None")};

QPushButton *makeButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Replaces the whole content of a list. A missing list of names leaves it empty, just as a list
// without names does, so the callers must report a failed read themselves.
void fill(QListWidget *list, const std::optional<QStringList> &names)
{
    list->clear();
    for (const QString &name : names.value_or(QStringList())) {
        auto *item = new QListWidgetItem(name, list);
        // selected() reads the name from here and not from the displayed text.
        item->setData(Qt::UserRole, name);
    }
    // Nothing stays selected after a refill. An Admin button pressed right after a removal
    // therefore asks for a selection instead of acting on the name that moved up into the freed
    // row.
    list->clearSelection();
    list->setCurrentRow(-1);
}

// Gives the selected name, or nothing. It asks for the selection and not for the current row,
// because Qt lets a row be current without being selected.
std::optional<QString> selected(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return items.first()->data(Qt::UserRole).toString();
}

// A focus that the person moved there; a window that comes back to the front gives the focus
// back to where it was, which is no move of the person's.
bool movedByPerson(Qt::FocusReason reason)
{
    // Qt::OtherFocusReason, with which warningBoxFocused() moves the focus itself, passes this
    // test; those moves are held back by m_checkingWarnings.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

} // namespace

// CustomizeWindowHint turns off the default title bar buttons and WindowTitleHint brings back only
// the title, so the window is left through Save, Cancel or Escape.
frmSetup::frmSetup(Engine &engine, QWidget *mainWindow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine), m_mainWindow(mainWindow), m_ticket(engine)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(tr("Setup"));

    tabSetup = new QTabWidget(this);
    tabSetup->setObjectName(QStringLiteral("tabSetup"));
    tabSetup->setAccessibleName(tr("Setup pages"));
    tabSetup->addTab(buildOptionsTab(), tr("Options"));
    tabSetup->addTab(buildAdminTab(), tr("Admin"));
    tabSetup->addTab(buildMiscTab(), tr("Misc"));
    // The index follows the order of the addTab() calls: 0 Options, 1 Admin, 2 Misc. A page added
    // in front of Admin would make the dialog open on another one.
    tabSetup->setCurrentIndex(1);

    cmdEnregistrer = makeButton(tr("Save"), "cmdEnregistrer", this);
    // Enter pressed in a warning box, for example, triggers Save.
    cmdEnregistrer->setDefault(true);
    connect(cmdEnregistrer, &QPushButton::clicked, this, &frmSetup::save);
    cmdAnnuler = makeButton(tr("Cancel"), "cmdAnnuler", this);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmSetup::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEnregistrer);
    buttons->addWidget(cmdAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabSetup);
    layout->addLayout(buttons);

    // All three pages must exist by now. Filling the lists can put up an error message, so a
    // failed read is told while the constructor is still running, before the dialog is on screen.
    load();
    // The layout follows the user's font; the window is never smaller than its classic size.
    layout->activate();
    // expandedTo() takes the larger value in each direction separately: a hint of 380 by 300 gives
    // 403 by 300. The hint counts only once the layout has been activated, and the window is
    // centred last because its position depends on this size.
    setFixedSize(sizeHint().expandedTo(QSize(ClientWidth, ClientHeight)));
    CenterForm(this);
}

QWidget *frmSetup::buildOptionsTab()
{
    // Made without a parent; the tab widget takes ownership when the constructor passes the page
    // to addTab(). The other two pages work the same way.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabOptions"));

    fraConnections = new QGroupBox(tr(" Black Box: "), page);
    fraConnections->setObjectName(QStringLiteral("fraConnections"));
    chkBlackBox = new QCheckBox(tr(" Black boxes: ON"), fraConnections);
    chkBlackBox->setObjectName(QStringLiteral("chkBlackBox"));
    cmdVoir = makeButton(tr("Check Black boxes"), "cmdVoir", fraConnections);
    connect(cmdVoir, &QPushButton::clicked, this, &frmSetup::viewBlackBoxes);
    auto *blackBoxRow = new QHBoxLayout(fraConnections);
    blackBoxRow->addWidget(chkBlackBox);
    blackBoxRow->addStretch();
    blackBoxRow->addWidget(cmdVoir);

    fraCompteurs = new QGroupBox(tr(" When a connection is detected: "), page);
    fraCompteurs->setObjectName(QStringLiteral("fraCompteurs"));
    // Radio buttons with the same parent exclude each other in Qt. load() relies on this: it
    // checks one of the two and leaves it to Qt to clear the other.
    optToujours = new QRadioButton(tr(" Start timers automatically"), fraCompteurs);
    optToujours->setObjectName(QStringLiteral("optToujours"));
    optDemander = new QRadioButton(tr(" Start timers on demand"), fraCompteurs);
    optDemander->setObjectName(QStringLiteral("optDemander"));
    auto *timingColumn = new QVBoxLayout(fraCompteurs);
    timingColumn->addWidget(optToujours);
    timingColumn->addWidget(optDemander);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fraConnections);
    layout->addWidget(fraCompteurs);
    layout->addStretch();
    return page;
}

QWidget *frmSetup::buildAdminTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabAdmin"));

    const QString users = tr("Users:");
    lblHeader = new QLabel(users + QString(HeaderBlanks, QLatin1Char(' ')) + tr("ISP's:"), page);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    // Text taken for rich text would have its run of blanks collapsed, and "ISP's:" would slide up
    // against "Users:".
    lblHeader->setTextFormat(Qt::PlainText);

    lstUsers = new QListWidget(page);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    lstUsers->setAccessibleName(tr("Users"));
    lstISP = new QListWidget(page);
    lstISP->setObjectName(QStringLiteral("lstISP"));
    lstISP->setAccessibleName(tr("ISP's"));
    for (QListWidget *list : {lstUsers, lstISP}) {
        // selected() takes the first selected item, which is the only one in this mode.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // The names are sorted as they are filled in, without regard to case.
        list->setSortingEnabled(false);
    }

    // Ties a button's member, object name, label and handler together. The buttons appear in the
    // column in the order of the table.
    struct ButtonRow
    {
        QPushButton *frmSetup::*member;
        const char *name;
        const char *text;
        void (frmSetup::*click)();
    };
    // The count must match the rows. A larger one compiles, but leaves rows of null pointers at
    // the end that the loop would then use.
    static const std::array<ButtonRow, 7> buttons = {{
        {&frmSetup::cmdAddUsr, "cmdAddUsr", QT_TRANSLATE_NOOP("frmSetup", "&Add user"),
         &frmSetup::addUser},
        {&frmSetup::cmdDelete, "cmdDelete", QT_TRANSLATE_NOOP("frmSetup", "&Delete user"),
         &frmSetup::deleteUser},
        {&frmSetup::cmdLimit, "cmdLimit", QT_TRANSLATE_NOOP("frmSetup", "&Set time limit"),
         &frmSetup::setLimit},
        {&frmSetup::cmdAdjust, "cmdAdjust", QT_TRANSLATE_NOOP("frmSetup", "Adjust &time"),
         &frmSetup::adjustTime},
        {&frmSetup::cmdReset, "cmdReset", QT_TRANSLATE_NOOP("frmSetup", "&Reset time"),
         &frmSetup::resetTime},
        {&frmSetup::cmdSetBill, "cmdSetBill", QT_TRANSLATE_NOOP("frmSetup", "Set &billing date"),
         &frmSetup::setBillingDate},
        {&frmSetup::cmdRemISP, "cmdRemISP", QT_TRANSLATE_NOOP("frmSetup", "Remove &ISP"),
         &frmSetup::removeIsp},
    }};
    auto *column = new QVBoxLayout;
    for (const ButtonRow &row : buttons) {
        QPushButton *button = makeButton(tr(row.text), row.name, page);
        connect(button, &QPushButton::clicked, this, row.click);
        column->addWidget(button);
        this->*row.member = button;
    }
    column->addStretch();

    // Each list as wide as "Users:" and its blanks, so that "ISP's:" stands over the ISP list.
    auto *grid = new QGridLayout(page);
    // horizontalSpacing() is negative when the style has no single value to give; 6 pixels are
    // used then.
    const int spacing = grid->horizontalSpacing() >= 0 ? grid->horizontalSpacing() : 6;
    // The gap between the columns is taken off so that the second column begins where the blanks
    // end. If the text measures 240 pixels and the spacing is 6, each list is 234 wide and the ISP
    // list starts at 234 + 6 = 240, under its heading.
    const int listWidth = lblHeader->fontMetrics().horizontalAdvance(
                              users + QString(HeaderBlanks, QLatin1Char(' '))) -
                          spacing;
    lstUsers->setFixedWidth(listWidth);
    lstISP->setFixedWidth(listWidth);
    grid->addWidget(lblHeader, 0, 0, 1, 2);
    grid->addWidget(lstUsers, 1, 0);
    grid->addWidget(lstISP, 1, 1);
    // Spans the heading row and the list row, so the buttons begin level with the heading.
    grid->addLayout(column, 0, 2, 2, 1);
    return page;
}

QWidget *frmSetup::buildMiscTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabMisc"));
    auto *layout = new QVBoxLayout(page);

    chkTop = new QCheckBox(tr(" Main window always on top"), page);
    chkTop->setObjectName(QStringLiteral("chkTop"));
    layout->addWidget(chkTop);

    chkAutostart = new QCheckBox(tr(" Start Quorvel when I log in"), page);
    chkAutostart->setObjectName(QStringLiteral("chkAutostart"));
    layout->addWidget(chkAutostart);

    auto *grid = new QGridLayout;
    int gridRow = 0;
    for (const WarningRow &row : WarningRows) {
        auto *label = new QLabel(tr(row.caption), page);
        label->setObjectName(QLatin1String(row.labelName));
        auto *box = new QLineEdit(page);
        box->setObjectName(QLatin1String(row.boxName));
        box->setMaxLength(WarningLength);
        // Routes the box's focus events through eventFilter(), where the check for empty warnings
        // starts.
        box->installEventFilter(this);
        label->setBuddy(box);
        QPushButton *byDefault = makeButton(tr("Default"), row.defaultName, page);
        byDefault->setAccessibleName(tr("Default %1").arg(tr(row.caption)));
        const SetupOptions::Warning which = row.which;
        // Changes only the text in the box. The built-in text reaches the settings through Save,
        // like typed text, and Cancel drops it.
        connect(byDefault, &QPushButton::clicked, this,
                [box, which] { box->setText(SetupOptions::BuiltInWarning(which)); });
        grid->addWidget(label, gridRow, 0);
        grid->addWidget(box, gridRow, 1);
        grid->addWidget(byDefault, gridRow, 2);
        this->*row.label = label;
        this->*row.box = box;
        this->*row.byDefault = byDefault;
        ++gridRow;
    }
    layout->addLayout(grid);

    lblNotice = new QLabel(tr("&Notice before a limit:"), page);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    spnNotice = new QSpinBox(page);
    spnNotice->setObjectName(QStringLiteral("spnNotice"));
    // A spin box shows its special text at the minimum of its range, so 0 reads "Off" while
    // value() still gives 0. With a minimum other than 0 that would no longer hold. A stored
    // number outside the range is moved to the nearest bound when load() sets it.
    spnNotice->setRange(0, SetupOptions::MaxLimitNoticeMinutes);
    spnNotice->setSuffix(tr(" minutes"));
    spnNotice->setSpecialValueText(tr("Off"));
    spnNotice->setAccessibleName(tr("Minutes before a limit that a notice comes, 0 for none"));
    lblNotice->setBuddy(spnNotice);
    auto *noticeRow = new QHBoxLayout;
    noticeRow->addWidget(lblNotice);
    noticeRow->addWidget(spnNotice);
    lblVolumeNotice = new QLabel(tr("&Volume notice at:"), page);
    lblVolumeNotice->setObjectName(QStringLiteral("lblVolumeNotice"));
    spnVolumeNotice = new QSpinBox(page);
    spnVolumeNotice->setObjectName(QStringLiteral("spnVolumeNotice"));
    // The lower bound is 0 for the same reason as in the box for minutes.
    spnVolumeNotice->setRange(0, SetupOptions::MaxVolumeNoticePercent);
    spnVolumeNotice->setSuffix(tr(" % of the limit"));
    spnVolumeNotice->setSpecialValueText(tr("Off"));
    spnVolumeNotice->setAccessibleName(
        tr("Share of a data volume limit, in percent, at which a notice comes, 0 for none"));
    lblVolumeNotice->setBuddy(spnVolumeNotice);
    noticeRow->addSpacing(12);
    noticeRow->addWidget(lblVolumeNotice);
    noticeRow->addWidget(spnVolumeNotice);
    noticeRow->addStretch();
    layout->addLayout(noticeRow);

    fraQVL = new QGroupBox(tr(" Display which timer in tooltip when minimized ? "), page);
    fraQVL->setObjectName(QStringLiteral("fraQVL"));
    auto *timers = new QHBoxLayout(fraQVL);
    // The common parent makes these buttons exclusive, which load() has to lift for a moment.
    // Index i matches TimerCaptions[i] and the object name optTimer0 to optTimer3.
    for (size_t i = 0; i < optTimer.size(); ++i) {
        auto *option = new QRadioButton(tr(TimerCaptions[i]), fraQVL);
        option->setObjectName(QStringLiteral("optTimer%1").arg(i));
        timers->addWidget(option);
        optTimer[i] = option;
    }
    layout->addWidget(fraQVL);
    layout->addStretch();
    return page;
}

std::optional<QString> frmSetup::selectedUser() const
{
    return selected(lstUsers);
}

std::optional<QString> frmSetup::selectedIsp() const
{
    return selected(lstISP);
}

// --- Options -------------------------------------------------------------------------------

void frmSetup::load()
{
    const SetupOptions options = m_engine.Options();
    (options.askBeforeTiming ? optDemander : optToujours)->setChecked(true);
    // No option is checked for a stored value that is none of the four.
    for (QRadioButton *option : optTimer)
        option->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked, hence the loop before
    // this one. A stored 3 checks index 2, as 2 + 1 is 3; a missing value, or 9, leaves them all
    // clear.
    for (size_t i = 0; i < optTimer.size(); ++i)
        optTimer[i]->setChecked(options.tooltip && *options.tooltip == int(i) + 1);
    // Exclusive again, so that a click on one clears the others.
    for (QRadioButton *option : optTimer)
        option->setAutoExclusive(true);
    chkTop->setChecked(options.alwaysOnTop);
    // Read from the autostart entry itself, since this choice is not part of SetupOptions.
    chkAutostart->setChecked(Autostart().isEnabled());
    // The row's own index picks the text, so the order of WarningRows need not be that of the
    // stored warnings.
    for (const WarningRow &row : WarningRows)
        (this->*row.box)->setText(options.warnings[size_t(row.which)]);
    chkBlackBox->setChecked(options.blackBox);
    spnNotice->setValue(options.limitNoticeMinutes);
    spnVolumeNotice->setValue(options.volumeNoticePercent);
    fillUsers();
    fillIsps();
}

// The order matters: the options are stored first, and a refusal returns before the autostart
// entry or the main window has been touched. Only a successful store leads on to accept().
void frmSetup::save()
{
    // Starts from default values and not from the stored options. A new option must be read from
    // its widget here as well as shown in load(), or Save hands the engine its default.
    SetupOptions options;
    // With no button checked the value stays absent and is passed on that way, so opening and
    // saving the dialog does not turn an unknown stored number into one of the choices. With the
    // last button checked it becomes 3 + 1 = 4.
    options.tooltip.reset();
    for (size_t i = 0; i < optTimer.size(); ++i) {
        if (optTimer[i]->isChecked())
            options.tooltip = int(i) + 1;
    }
    options.alwaysOnTop = chkTop->isChecked();
    options.blackBox = chkBlackBox->isChecked();
    options.askBeforeTiming = !optToujours->isChecked();
    for (const WarningRow &row : WarningRows)
        options.warnings[size_t(row.which)] = (this->*row.box)->text();
    options.limitNoticeMinutes = spnNotice->value();
    options.volumeNoticePercent = spnVolumeNotice->value();

    if (const Outcome saved = m_engine.SaveOptions(options); !saved) {
        // The dialog stays open with the options as they were set, to try again or cancel.
        ShowMessage(this, QMessageBox::Critical, tr("Error"),
                    tr("Couldn't save the options: the settings database did not accept them "
                       "(%1).\n\nNothing was stored.")
                        .arg(saved.problem()));
        return;
    }
    // The autostart entry is the person's own file, not a setting: written only when the choice
    // changed, and a failure is told without holding the other options back.
    const Autostart autostart;
    // The entry is asked for its state again, so the comparison is with how it stands now and not
    // with how it stood when the dialog opened. The && keeps setEnabled() from running when both
    // agree.
    if (chkAutostart->isChecked() != autostart.isEnabled() &&
        !autostart.setEnabled(chkAutostart->isChecked(), QCoreApplication::applicationFilePath())) {
        // The code goes on after this message: the options are already stored, so the dialog still
        // closes.
        ShowMessage(this, QMessageBox::Critical, tr("Error"),
                    tr("Couldn't change the file %1, which starts Quorvel when you log in.\n\n"
                       "Check that the folder is yours and writable, then try again.")
                        .arg(QDir::toNativeSeparators(autostart.userEntryPath())));
    }
    // The dialog can be made without a main window; the option is then stored and there is nothing
    // to apply it to.
    if (m_mainWindow)
        SetStaysOnTop(m_mainWindow, options.alwaysOnTop);
    accept();
}

bool frmSetup::eventFilter(QObject *watched, QEvent *event)
{
    // A filter sees the event before the box does, so the check runs first. The event is not
    // consumed: the base class gets it below and the box still takes its focus.
    if (event->type() == QEvent::FocusIn) {
        for (const WarningRow &row : WarningRows) {
            if (watched == this->*row.box &&
                movedByPerson(static_cast<QFocusEvent *>(event)->reason()))
                warningBoxFocused(this->*row.box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Asks for the text of each empty warning box other than the one just entered, which is left out
// so that it can be filled in. With the session and month texts empty, entering the day box brings
// one message and a move to the session box, then a second message and a move to the month box,
// where the focus stays.
void frmSetup::warningBoxFocused(QLineEdit *focused)
{
    // The focus moves made here, and the focus coming back when a message closes, must not
    // start the check again: two empty boxes would send the focus back and forth for ever.
    if (m_checkingWarnings)
        return;
    // Must be cleared again at the end. A return added in between would switch the check off for
    // as long as this dialog lives.
    m_checkingWarnings = true;
    for (const WarningRow &row : WarningRows) {
        QLineEdit *box = this->*row.box;
        // Only a text of length zero counts as empty; a single blank passes.
        if (box == focused || !box->text().isEmpty())
            continue;
        ShowMessage(this, QMessageBox::Critical, tr("Error"),
                    tr("You must enter some text or use the default warning text."));
        box->setFocus(Qt::OtherFocusReason);
    }
    m_checkingWarnings = false;
}

// --- Admin ---------------------------------------------------------------------------------

void frmSetup::fillUsers()
{
    const std::optional<QStringList> users = ListedUsers(m_engine.settings());
    // Filled before the result is examined: after a failed read the list is empty, so the Admin
    // buttons find no user to act on.
    fill(lstUsers, users);
    if (!users)
        ShowMessage(this, QMessageBox::Critical, tr("Error"),
                    tr("Couldn't load user list: %1\n\nClose Setup and open it again; if this "
                       "goes on, the settings database may be damaged.")
                        .arg(m_engine.settings().store().lastError()));
}

void frmSetup::fillIsps()
{
    const std::optional<QStringList> isps = ListedIsps(m_engine.settings());
    // As with the users, a failed read empties the list before the message appears.
    fill(lstISP, isps);
    if (!isps)
        ShowMessage(this, QMessageBox::Critical, tr("Error"),
                    tr("Couldn't load the ISP list: %1\n\nClose Setup and open it again; if "
                       "this goes on, the settings database may be damaged.")
                        .arg(m_engine.settings().store().lastError()));
}

// Callers just return when this gives nothing, since the person has already been told. The message
// comes from the caller, so each button keeps its own wording.
std::optional<QString> frmSetup::needUser(const QString &message)
{
    const std::optional<QString> user = selectedUser();
    if (!user) {
        ShowMessage(this, QMessageBox::Warning, tr("Quorvel"), message);
        lstUsers->setFocus();
    }
    return user;
}

std::optional<QString> frmSetup::needIsp(const QString &message)
{
    const std::optional<QString> isp = selectedIsp();
    if (!isp) {
        ShowMessage(this, QMessageBox::Warning, tr("Quorvel"), message);
        lstISP->setFocus();
    }
    return isp;
}

void frmSetup::addUser()
{
    OpenAddUser(m_engine, this);
    // Refilled however the dialog ended, which also drops the previous selection.
    fillUsers();
}

void frmSetup::deleteUser()
{
    const std::optional<QString> user = needUser(tr("You must first select a user"));
    if (!user)
        return;
    // Refused before any question is asked, so the Supervisor's account never gets as far as
    // DeleteUser().
    if (*user == SupervisorName) {
        ShowMessage(this, QMessageBox::Warning, tr("Quorvel"),
                    tr("You cannot remove the %1 user").arg(SupervisorName));
        return;
    }
    ShowMessage(this, QMessageBox::Information, tr("Warning"),
                tr("Removing a user also removes his Black box. We recommend to print it before "
                   "proceeding."));
    // Any answer but Yes, such as closing the message, leaves the user in place.
    if (ShowMessage(this, QMessageBox::Question, tr("Delete"),
                    tr("Delete user %1 now ?").arg(*user)) != QMessageBox::Yes)
        return;
    if (const Result<Removal> deleted = DeleteUser(m_engine, *user); !deleted)
        ShowMessage(this, QMessageBox::Critical, tr("Warning"),
                    tr("Couldn't remove user %1").arg(*user) + QStringLiteral("\n\n") +
                        deleted.problem());
    // The list as stored: without the name when it went, with it when it stayed.
    fillUsers();
}

// PairDialog needs a constructor taking the engine, the user, the ISP and a parent, and an exec().
// The user is checked first, so with nothing selected only the message about the user appears. The
// names are held in local copies that outlive the dialog.
template <class PairDialog> void frmSetup::openForPair(const QString &noUser, const QString &noIsp)
{
    const std::optional<QString> user = needUser(noUser);
    if (!user)
        return;
    const std::optional<QString> isp = needIsp(noIsp);
    if (!isp)
        return;
    PairDialog dialog(m_engine, *user, *isp, this);
    dialog.exec();
}

void frmSetup::setLimit()
{
    openForPair<frmTimeLimit>(tr("You must select a user"), tr("You must select an ISP"));
}

void frmSetup::adjustTime()
{
    openForPair<frmAjustement>(tr("You must first select a user"),
                               tr("You must first select an ISP"));
}

void frmSetup::resetTime()
{
    openForPair<frmReset>(tr("You must first select a user"), tr("You must first select an ISP"));
}

void frmSetup::setBillingDate()
{
    // A billing date belongs to an ISP alone, so no user has to be selected.
    const std::optional<QString> isp = needIsp(tr("You must first select an ISP"));
    if (!isp)
        return;
    frmResetDate dialog(m_engine, *isp,
                        tr("Select the date when ISP %1 starts billing you.").arg(*isp), true,
                        this);
    dialog.exec();
}

void frmSetup::removeIsp()
{
    const std::optional<QString> isp = needIsp(tr("You must first select an ISP"));
    if (!isp)
        return;
    // As when deleting a user, only Yes goes on.
    if (ShowMessage(this, QMessageBox::Question, tr("Remove ISP"),
                    tr("Removing an ISP deletes all traces of it in Quorvel.") + QLatin1Char('\n') +
                        tr("Are you sure you want to remove ISP %1 ?").arg(*isp)) !=
        QMessageBox::Yes)
        return;
    if (const Result<Removal> removed = RemoveIsp(m_engine, *isp); !removed)
        ShowMessage(this, QMessageBox::Critical, tr("Remove ISP"),
                    tr("Couldn't remove ISP %1").arg(*isp) + QStringLiteral("\n\n") +
                        removed.problem());
    // Runs after a failure too, so the list shows what the store holds and not what was attempted.
    fillIsps();
}

void frmSetup::viewBlackBoxes()
{
    // The viewer runs its own event loop inside the next call. The button stays off until it
    // returns, so it cannot open a second viewer meanwhile.
    cmdVoir->setEnabled(false);
    OpenBlackBoxViewer(m_engine, this);
    cmdVoir->setEnabled(true);
}
