/*
 * Asks who is using the program and checks that user's password, then reports the name or
 * NoUserName through outcome(). OK, Cancel and the time-out each lead either straight to done() or
 * through refuse(), where the engine acts first and the messages follow. They share m_answered as
 * a latch: whichever comes first sets it, and later ones return without effect. The two functions
 * at the end run the dialog modally and read its outcome once exec() has returned.
 */
#include "ui/accounts/frmSwitchUser.h"

#include "accounts/Accounts.h"
#include "accounts/Login.h"
#include "accounts/Passwords.h"
#include "engine/Engine.h"
#include "settings/Settings.h"
#include "ui/common/Messages.h"
#include "ui/common/WindowServices.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// 3480 by 2400 twips.
constexpr QSize DesignedSize(232, 160);
} // namespace

// The outcome starts as NoUserName and changes to a real name in okClicked() alone, so a dialog
// closed in any other way reports nobody.
frmSwitchUser::frmSwitchUser(Engine &engine, Use use, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine), m_use(use), m_outcome(NoUserName)
{
    setObjectName(QStringLiteral("frmSwitchUser"));
    setWindowTitle(tr("Select a username"));

    lblWho = new QLabel(tr("Username:"), this);
    lblWho->setObjectName(QStringLiteral("lblWho"));
    lstUsers = new QListWidget(this);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    lstUsers->setAccessibleName(tr("Username"));
    lstUsers->setSortingEnabled(false); // the names come sorted without regard to case
    lblWho->setBuddy(lstUsers);
    lblPass = new QLabel(tr("Password:"), this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    txtPasswd = new QLineEdit(this);
    txtPasswd->setObjectName(QStringLiteral("txtPasswd"));
    txtPasswd->setEchoMode(QLineEdit::Password);
    txtPasswd->setAccessibleName(tr("Password"));
    lblPass->setBuddy(txtPasswd);
    connect(lstUsers, &QListWidget::itemClicked, txtPasswd,
            [this] { txtPasswd->setFocus(Qt::OtherFocusReason); });

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmSwitchUser::okClicked);
    cmdAnnuler = new QPushButton(tr("Cancel"), this);
    cmdAnnuler->setObjectName(QStringLiteral("cmdAnnuler"));
    // With auto-default off, Cancel does not become the default button when it takes the focus, so
    // Enter still goes to OK.
    cmdAnnuler->setAutoDefault(false);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmSwitchUser::cancelClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblWho);
    layout->addWidget(lstUsers, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(lblPass);
    row->addWidget(txtPasswd, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAnnuler);
    layout->addLayout(buttons);

    tmrTimeout = new QTimer(this);
    tmrTimeout->setObjectName(QStringLiteral("tmrTimeout"));
    tmrTimeout->setSingleShot(true);
    tmrTimeout->setInterval(TimeoutMilliseconds);
    connect(tmrTimeout, &QTimer::timeout, this, &frmSwitchUser::timedOut);
    // The time-out runs from the load of the dialog; identifying a user has none.
    if (m_use == Use::LoginAtConnection)
        tmrTimeout->start();

    // The result is not needed here: after a failed read m_filled stays false, and event() tries
    // again when the window is activated.
    fillUsers();
    // The designed size, grown where the user's font needs more room.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // The margins and spacing count in the size hint, so they are set before it is asked for. Each
    // dimension takes the larger value: a hint of 250 by 140 gives 250 by 160.
    setFixedSize(DesignedSize.expandedTo(minimumSizeHint()));
    CenterForm(this);
    txtPasswd->setFocus(Qt::OtherFocusReason);
}

// Returns false when the names could not be read, and leaves the list as it was. An empty list of
// names counts as read, so it is not asked for again.
bool frmSwitchUser::fillUsers()
{
    const std::optional<QStringList> users = UsersForLogin(m_engine.settings());
    if (!users)
        return false;
    lstUsers->clear();
    lstUsers->addItems(*users);
    // The first user is chosen, so that its password can be typed at once.
    if (lstUsers->count() > 0)
        lstUsers->setCurrentRow(0);
    m_filled = true;
    return true;
}

bool frmSwitchUser::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The list is filled when the dialog loads and kept, so that a choice made is not undone
        // when the dialog comes back to the front; a list that could not be read is tried again.
        if (!m_filled && !fillUsers() && !m_loadFailureShown) {
            // Closing the message box activates this window again and brings control back here;
            // without the flag the message would come up once more after each closing. The flag is
            // tested last, so the list is still retried after the message was shown. The zero
            // timer lets this event finish before the box opens.
            m_loadFailureShown = true;
            QTimer::singleShot(0, this, [this] {
                ShowMessage(this, QMessageBox::Critical, tr("Error"),
                            tr("Couldn't load user list") + QStringLiteral("\n\n") +
                                tr("The settings file could not be read. Close other programs "
                                   "that may be using it, then try again."),
                            true);
            });
        }
        if (!txtPasswd->hasFocus() && lstUsers->count() > 0)
            txtPasswd->setFocus(Qt::ActiveWindowFocusReason);
    }
    return QDialog::event(event);
}

// QDialog::reject() is not called, because that would close the dialog without the refusal that
// cancelClicked() makes. Once an answer is being handled the click has no effect, so Escape cannot
// close the dialog ahead of refuse().
void frmSwitchUser::reject()
{
    // Escape (and a close from the window manager) is the Cancel button.
    cmdAnnuler->click();
}

void frmSwitchUser::okClicked()
{
    if (m_answered)
        return;
    QListWidgetItem *item = lstUsers->currentItem();
    // A list can have a current item that is not selected, hence both tests. This path returns
    // before the latch is set and the timer stopped, so the person can choose again within the
    // same 30 seconds.
    if (!item || !item->isSelected()) {
        ShowMessage(this, QMessageBox::Critical, tr("Quorvel"), tr("You must select a user"), true);
        lstUsers->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Set before the password check and the messages, so that a time-out or withdraw() arriving
    // meanwhile finds the dialog already answered.
    m_answered = true;
    tmrTimeout->stop();
    const QString chosen = item->text();
    if (CheckUserPassword(m_engine.settings(), chosen, txtPasswd->text())) {
        m_outcome = chosen;
        if (m_use == Use::IdentifyOnly)
            m_engine.ShowIdentifiedUserFigures(chosen);
        done(QDialog::Accepted);
        return;
    }
    txtPasswd->clear();
    // Identifying allows one try: a wrong password closes the dialog with NoUserName and does not
    // involve the engine.
    if (m_use == Use::IdentifyOnly) {
        ShowMessage(this, QMessageBox::Critical, tr("Error"), tr("Bad password"), true);
        done(QDialog::Rejected);
        return;
    }
    refuse(LoginRefusal::BadPassword, chosen);
}

// A time-out that refuses counts as an answer here too, since timedOut() sets the same flag; the
// closing is then left to refuse().
void frmSwitchUser::withdraw()
{
    if (m_answered)
        return;
    m_answered = true;
    tmrTimeout->stop();
    m_outcome = NoUserName;
    done(QDialog::Rejected);
}

void frmSwitchUser::cancelClicked()
{
    if (m_answered)
        return;
    m_answered = true;
    tmrTimeout->stop();
    if (m_use == Use::IdentifyOnly) {
        done(QDialog::Rejected);
        return;
    }
    refuse(LoginRefusal::Aborted, QString());
}

void frmSwitchUser::timedOut()
{
    tmrTimeout->stop();
    // When the engine says that the time-out does not refuse, the dialog stays open and
    // unanswered. The timer is single-shot and is not started again, so OK, Cancel or withdraw()
    // must end it.
    if (m_use == Use::IdentifyOnly || m_answered || !m_engine.LoginTimeoutRefuses())
        return;
    m_answered = true;
    refuse(LoginRefusal::Timeout, QString());
}

// The callers set m_answered and stop the timer first, so a second refusal cannot start while the
// messages here are open.
void frmSwitchUser::refuse(LoginRefusal why, const QString &chosenUser)
{
    // Logged, charged and hung up by the engine before any message waits on the person: the
    // line does not stay up, untimed, behind a message box.
    const RefusalOutcome outcome = m_engine.RefuseLogin(why, chosenUser);
    m_outcome = NoUserName;
    // With the link gone there is no connection to close, so the messages about closing it are
    // left out.
    if (outcome == RefusalOutcome::LinkGone) {
        done(QDialog::Rejected);
        return;
    }
    if (why == LoginRefusal::BadPassword)
        ShowMessage(this, QMessageBox::Critical, tr("Error"), tr("Bad password"), true);
    struct Closing
    {
        QMessageBox::Icon icon;
        const char *text;
    };
    // The rows are picked by the numeric value of `why`, so their order must follow LoginRefusal,
    // and a new reason needs a row here. The texts are only marked for translation in the table;
    // tr() looks them up when the message is shown.
    static const Closing closing[] = {
        {QMessageBox::Information, QT_TR_NOOP("Bad password: Closing internet connection")},
        {QMessageBox::Critical, QT_TR_NOOP("Aborted login: Closing internet connection")},
        {QMessageBox::Critical, QT_TR_NOOP("Login timeout: Closing internet connection")},
    };
    const Closing &c = closing[static_cast<size_t>(why)];
    ShowMessage(this, c.icon, tr("Login"), tr(c.text), true);
    if (outcome == RefusalOutcome::HangUpFailed) {
        ShowMessage(this, QMessageBox::Critical, tr("Error"),
                    tr("Couldn't close connection") + QStringLiteral("\n\n") +
                        tr("The connection is still up: Quorvel will ask again who is connecting. "
                           "To end it, disconnect from the network settings or at the modem."),
                    true);
    }
    m_outcome = NoUserName;
    // Closing comes after the last message, so exec() does not return to the caller before the
    // person has dismissed them.
    done(QDialog::Rejected);
}

QString IdentifyUser(Engine &engine, QWidget *parent)
{
    frmSwitchUser dialog(engine, frmSwitchUser::Use::IdentifyOnly, parent);
    dialog.exec();
    return dialog.outcome();
}

QString LoginUserAtConnection(Engine &engine, QWidget *parent, QPointer<frmSwitchUser> *open)
{
    frmSwitchUser dialog(engine, frmSwitchUser::Use::LoginAtConnection, parent);
    // Set before exec(), which blocks until the dialog closes. The QPointer turns null by itself
    // when the local dialog is destroyed on return.
    if (open)
        *open = &dialog;
    dialog.exec();
    return dialog.outcome();
}
