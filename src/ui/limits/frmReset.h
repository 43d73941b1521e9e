#pragma once

#include "ui/limits/PairDialog.h"

class QCheckBox;
class QGroupBox;

// Sets one user's Day counter, Month counter or both on one ISP back to zero, with their
// connection counts, and takes the time off the ISP's totals.
class frmReset : public PairDialog
{
    Q_OBJECT
public:
    frmReset(Engine &engine, QString user, QString isp, QWidget *parent = nullptr);

    QGroupBox *fraZero = nullptr;
    QCheckBox *chkJour = nullptr;
    QCheckBox *chkMois = nullptr;

protected:
    Outcome store() override;
    QString failureText() const override;
};
