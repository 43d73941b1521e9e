#pragma once

#include "engine/LoginRefusal.h"

#include <QDialog>
#include <QPointer>

class Engine;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// "Select a username": the login dialog. Each dialog has its own use, fixed when it is made, so
// a login at connection that the tick opens while another dialog identifies a user is a dialog
// of its own, with its own time-out, and neither is taken for the other.
//
// - LoginAtConnection: opened by the tick. A right password logs the chosen user in; a wrong
//   one, Cancel or 30 seconds without an answer refuse the login, which is logged, charged to the
//   Supervisor and hung up (Engine::RefuseLogin) before the dialog closes.
// - IdentifyOnly: tells who is at the machine. No time-out; nothing is logged, charged or hung up,
//   and CurrentUser is left alone.
class frmSwitchUser : public QDialog
{
    Q_OBJECT
public:
    enum class Use { LoginAtConnection, IdentifyOnly };
    Q_ENUM(Use)
    static constexpr int TimeoutMilliseconds = 30000;

    explicit frmSwitchUser(Engine &engine, Use use, QWidget *parent = nullptr);

    Use use() const { return m_use; }
    // The user whose password was right, or "__NOUSER__" (refused, cancelled, not answered).
    QString outcome() const { return m_outcome; }
    // The link the login at connection was for has gone: closes the dialog unanswered, with no
    // refusal (nothing logged, charged or hung up). Does nothing once OK or Cancel was pressed.
    void withdraw();

    QLabel *lblWho = nullptr;
    QListWidget *lstUsers = nullptr;
    QLabel *lblPass = nullptr;
    QLineEdit *txtPasswd = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAnnuler = nullptr;
    QTimer *tmrTimeout = nullptr;

protected:
    bool event(QEvent *event) override;
    void reject() override;

private:
    bool fillUsers();
    void okClicked();
    void cancelClicked();
    void timedOut();
    void refuse(LoginRefusal why, const QString &chosenUser);

    Engine &m_engine;
    const Use m_use;
    QString m_outcome;
    bool m_filled = false;
    bool m_loadFailureShown = false;
    // Set once OK (with a user chosen) or Cancel was pressed: the time-out does nothing after it.
    bool m_answered = false;
};

// The identify-only login: the chosen user's name, or NoUserName when refused or cancelled.
// CurrentUser is untouched.
QString IdentifyUser(Engine &engine, QWidget *parent = nullptr);

// The login at connection, for the tick: the user who logged in, or NoUserName after a refusal
// (already logged, charged and hung up) or when the dialog closed without an answer because the
// program is ending (nothing done then).
// While it is open, *open (when given) points at the dialog.
QString LoginUserAtConnection(Engine &engine, QWidget *parent = nullptr,
                              QPointer<frmSwitchUser> *open = nullptr);
