#pragma once

#include "ui/limits/PairDialog.h"

#include <QFrame>

class HmsRow;

// The session, day and billing-period (Month) limits of one user on one ISP, each an hours /
// minutes / seconds row that its check box switches on; an unchecked row stores no limit.
class frmTimeLimit : public PairDialog
{
    Q_OBJECT
public:
    frmTimeLimit(Engine &engine, QString user, QString isp, QWidget *parent = nullptr);

    HmsRow *rowSession = nullptr;
    HmsRow *rowJour = nullptr;
    HmsRow *rowMois = nullptr;

protected:
    Outcome store() override;
    QString failureText() const override;
};
