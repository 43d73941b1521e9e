// frmQuorvel as the windows the engine opens and updates from inside the tick.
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

// hhh:mm:ss: the character of each of the seven digit positions.
constexpr std::array<int, 7> DigitChar = {0, 1, 2, 4, 5, 7, 8};

int warningIndex(EngineWindows::Warning which)
{
    return static_cast<int>(which);
}

} // namespace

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
    m_rowTexts[static_cast<size_t>(row)] = text.left(9);
    applyRowText(static_cast<size_t>(row));
}

void frmQuorvel::applyRowText(size_t row)
{
    const QString &text = m_rowTexts[row];
    if (!built() || text.isEmpty())
        return;
    for (size_t pos = 0; pos < DigitChar.size(); ++pos) {
        const int digit = text.at(DigitChar[pos]).unicode() - u'0';
        imgNum[7 * row + pos]->setDigit(digit);
    }
    rows[row]->setValue(text);
}

void frmQuorvel::SetCaptionAndTooltip(const QString &text)
{
    setWindowTitle(text);
    UpdateTrayIcon(text);
}

void frmQuorvel::SetSetupEnabled(bool enabled)
{
    m_setupEnabled = enabled;
    if (built())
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
