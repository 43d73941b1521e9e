#pragma once

#include <QDialog>

class Engine;
class QLabel;
class QLineEdit;
class QPushButton;

// What the Supervisor's password prompt came to; Cancelled also when the prompt was closed
// without an answer, as at the program's end. (The callers say different things for a wrong
// password and a cancel, so it is more than ok or not.)
enum class SupervisorAnswer { Wrong = 0, Right = 1, Cancelled = 2 };

// The Supervisor's password prompt. The caller gives the caption; OK checks the password, and
// Enter and Escape both press OK.
class frmSupervisor : public QDialog
{
    Q_OBJECT
public:
    explicit frmSupervisor(Engine &engine, const QString &caption, QWidget *parent = nullptr);

    SupervisorAnswer outcome() const { return m_outcome; }

    QLabel *Label1 = nullptr;
    QLineEdit *txtPass = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void check();

    Engine &m_engine;
    SupervisorAnswer m_outcome = SupervisorAnswer::Cancelled;
};

// Shows the prompt modally and returns its outcome.
SupervisorAnswer AskSupervisorPassword(Engine &engine, const QString &caption,
                                       QWidget *parent = nullptr);
