#pragma once

#include "ui/limits/PairDialog.h"

#include <QFrame>

class HmsRow;
class VolumeRow;

// The session, day and billing-period (Month) limits of one user on one ISP, each an hours /
// minutes / seconds row that its check box switches on, and under them the day and Month data
// volume limits, each a number of MB or GB; an unchecked row stores no limit.
class frmTimeLimit : public PairDialog
{
    Q_OBJECT
public:
    frmTimeLimit(Engine &engine, QString user, QString isp, QWidget *parent = nullptr);

    HmsRow *rowSession = nullptr;
    HmsRow *rowJour = nullptr;
    HmsRow *rowMois = nullptr;
    VolumeRow *rowJourVolume = nullptr;
    VolumeRow *rowMoisVolume = nullptr;

protected:
    Outcome store() override;
    QString failureText() const override;
};
