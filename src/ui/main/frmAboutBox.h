#pragma once

#include "ui/common/WindowServices.h"

#include <QDialog>

class Engine;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The about box: the logo, the running time of the system, and OK (Enter or Esc).
class frmAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit frmAboutBox(Engine &engine, QWidget *parent = nullptr);

    static QString UptimeText(qint64 secondsSinceStart);
    // The licence line: GPL-3.0-or-later.
    static QString LicenceText();
    // What tmrWinTime does every second.
    void refreshUptime();

    QFrame *fraWinFrame = nullptr;
    QLabel *imgLogoQVL = nullptr;
    QLabel *lblWinSession = nullptr;
    QLabel *lblLicence = nullptr;
    QPushButton *cmdOK = nullptr;
    QTimer *tmrWinTime = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    Engine &m_engine;
    OpenWindowTicket m_ticket;
};
