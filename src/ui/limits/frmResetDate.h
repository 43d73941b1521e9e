#pragma once

#include "ui/common/WindowServices.h"

#include <QDialog>

class Engine;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

// Asks on which day of the month an ISP's billing period starts and stores it as the ISP's
// ResetDate. The caller gives the ISP and the question; a prompt that must be answered (a new
// ISP seen by the tick) has its Cancel disabled, and Escape then does nothing either.
class frmResetDate : public QDialog
{
    Q_OBJECT
public:
    frmResetDate(Engine &engine, QString isp, const QString &label, bool cancelEnabled,
                 QWidget *parent = nullptr);

    QString isp() const { return m_isp; }

    QFrame *fraFrame = nullptr;
    QLabel *lblBill = nullptr;
    QScrollBar *hsbDate = nullptr;
    QLabel *lblDate = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool event(QEvent *event) override;
    void reject() override;

private:
    void save();

    Engine &m_engine;
    const QString m_isp;
    OpenWindowTicket m_ticket;
};
