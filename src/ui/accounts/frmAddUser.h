#pragma once

#include <QDialog>

class Engine;
class QLabel;
class QLineEdit;
class QPushButton;

// "User Information": creates a user from a name and a password typed twice. The rules are
// CreateUserAccount's (Accounts.h); this window only reports them. Ok closes it once the user
// exists; every refusal keeps it open.
class frmAddUser : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddUser(Engine &engine, QWidget *parent = nullptr);

    QLabel *lblUsername = nullptr;
    QLineEdit *txtName = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPasswd = nullptr;
    QLabel *lblReEnter = nullptr;
    QLineEdit *txtPasswd2 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    void create();

    Engine &m_engine;
};
