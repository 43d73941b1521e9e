#pragma once

#include "PairDialog.h"

#include <QFrame>

class HmsRow;

// Corrects one user's Day and Month counters on one ISP. A checked row is written back, and
// the ISP's totals and the user's billing-period counter move by the same amount.
//
// A counter that its row cannot show (a Day counter of 24 hours or more) puts the row at its
// largest value and is kept as stored unless a bar of the row is moved: checking the box alone
// never changes it.
class frmAjustement : public PairDialog
{
    Q_OBJECT
public:
    frmAjustement(Engine &engine, QString user, QString isp, QWidget *parent = nullptr);

    HmsRow *rowJour = nullptr;
    HmsRow *rowMois = nullptr;

protected:
    EditOutcome store() override;
    QString failureText() const override;
};
