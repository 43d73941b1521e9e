#pragma once

#include "ui/limits/PairDialog.h"

#include <QFrame>
#include <QList>

class HmsRow;

// Corrects one user's Day and Month counters on one ISP. What the person changed on a checked
// row is applied to the counter as stored at OK, and the ISP's totals and the user's
// billing-period counter move by the same amount; a checked row left as it opened changes
// nothing.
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
    Outcome store() override;
    QString failureText() const override;

private:
    // The counters the rows opened on, in the rows' order.
    QList<qint32> m_opened;
};
