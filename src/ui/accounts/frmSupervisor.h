#pragma once

#include <QDialog>

class Engine;
class QLabel;
class QLineEdit;
class QPushButton;

// The Supervisor's password prompt. The caller gives the caption; OK checks the password, and
// Enter and Escape both press OK. outcome(): 1 right password, 0 wrong, 2 cancelled (also when
// the prompt was closed without an answer, as at the program's end).
class frmSupervisor : public QDialog
{
    Q_OBJECT
public:
    explicit frmSupervisor(Engine &engine, const QString &caption, QWidget *parent = nullptr);

    int outcome() const { return m_outcome; }

    QLabel *Label1 = nullptr;
    QLineEdit *txtPass = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void reject() override;

private:
    void check();

    Engine &m_engine;
    int m_outcome = 2;
};

// Shows the prompt modally and returns its outcome: 1 right, 0 wrong, 2 cancelled.
int AskSupervisorPassword(Engine &engine, const QString &caption, QWidget *parent = nullptr);
