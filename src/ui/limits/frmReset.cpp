/*
 * Offers a check box for each of two counters and passes their states to the engine, with the user
 * and ISP, when OK is pressed. PairDialog supplies the buttons and calls store(), then
 * failureText() if that fails.
 */
#include "ui/limits/frmReset.h"

#include "engine/Engine.h"
#include "engine/PairEdits.h"
#include "ui/common/Look.h"
#include "ui/limits/DialogLook.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace {
const PairDialog::Shape DialogShape{"frmReset", QSize(140, 106), QRect(6, 81, 49, 19),
                                    QRect(84, 81, 49, 19)};
} // namespace

frmReset::frmReset(Engine &engine, QString user, QString isp, QWidget *parent)
    : PairDialog(engine, std::move(user), std::move(isp), DialogShape, tr("Reset"), tr("OK"),
                 tr("Cancel"), parent)
{
    fraZero = new QGroupBox(tr(" Select a timer to reset "), fraWinFrame);
    fraZero->setObjectName(QStringLiteral("fraZero"));
    // Placed in fraWinFrame's coordinates: y 6 of the client area becomes 12. The boxes below are
    // children of the group, so their places need no such shift.
    fraZero->setGeometry(6, 6 + FrameOffset, 128, 67);
    fraZero->setFont(Look::SansFont(Look::Px825));
    Look::SetTextColour(fraZero, DialogLook::Navy);

    const auto makeBox = [this](const char *name, const QString &text, QRect rect) {
        auto *box = new QCheckBox(text, fraZero);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(rect);
        box->setFont(Look::SansFont(Look::Px825));
        Look::SetTextColour(box, DialogLook::Blue);
        return box;
    };
    chkJour = makeBox("chkJour", tr(" Day"), QRect(18, 21, 55, 16));
    chkMois = makeBox("chkMois", tr(" Month"), QRect(18, 42, 93, 16));

    // The base constructor made the buttons first, so without this order Tab would reach them
    // before the boxes.
    setTabOrder(chkJour, chkMois);
    setTabOrder(chkMois, cmdOK);
    setTabOrder(cmdOK, cmdAnnuler);
}

Outcome frmReset::store()
{
    // With neither box checked the call is still made, with both flags false, and its outcome
    // decides whether the dialog closes.
    return m_engine.ResetCounters(m_user, m_isp, chkJour->isChecked(), chkMois->isChecked());
}

QString frmReset::failureText() const
{
    return tr("Couldn't reset the timers of %1 on %2.").arg(m_user, m_isp);
}
