#include "ui/limits/frmTimeLimit.h"

#include "engine/Engine.h"
#include "engine/PairEdits.h"
#include "settings/LimitKeys.h"
#include "settings/Settings.h"
#include "ui/limits/HmsRow.h"

#include <QFrame>
#include <QPushButton>

#include <array>

namespace {

struct Row
{
    HmsRow *frmTimeLimit::*member;
    const char *name;
    const char *caption;
    int maxHours;
    int checkWidth;
    int y; // the bars' top in the client area
    std::optional<qint32> TimeLimits::*choice;
};

// In the order of the limits' rows.
const std::array<Row, 3> Rows = {{
    {&frmTimeLimit::rowSession, "Session", QT_TRANSLATE_NOOP("frmTimeLimit", " Session:"), 999, 76,
     12, &TimeLimits::session},
    {&frmTimeLimit::rowJour, "Jour", QT_TRANSLATE_NOOP("frmTimeLimit", " Day:"), 23, 70, 42,
     &TimeLimits::day},
    {&frmTimeLimit::rowMois, "Mois", QT_TRANSLATE_NOOP("frmTimeLimit", " Month:"), 999, 70, 72,
     &TimeLimits::month},
}};

const PairDialog::Shape DialogShape{"frmTimeLimit", QSize(237, 135), QRect(9, 108, 67, 19),
                                    QRect(159, 108, 67, 19)};

} // namespace

frmTimeLimit::frmTimeLimit(Engine &engine, QString user, QString isp, QWidget *parent)
    : PairDialog(engine, std::move(user), std::move(isp), DialogShape, tr("Time limit"), tr("OK"),
                 tr("Cancel"), parent)
{
    QWidget *previous = nullptr;
    for (size_t index = 0; index < Rows.size(); ++index) {
        const Row &row = Rows[index];
        auto *hms = new HmsRow(QString::fromLatin1(row.name), tr(row.caption), row.maxHours,
                               row.checkWidth, fraWinFrame);
        hms->move(0, row.y + FrameOffset);
        this->*row.member = hms;
        // A limit of 0 or more is one; -1 (and a value that cannot be read) is none.
        const std::optional<qint32> limit = (m_engine.settings().*Limits[index].max)(m_user, m_isp);
        if (limit && *limit >= 0) {
            hms->setChecked(true);
            hms->setSeconds(*limit);
        }
        if (previous)
            setTabOrder(previous, hms);
        previous = hms;
    }
    setTabOrder(previous, cmdOK);
    setTabOrder(cmdOK, cmdAnnuler);
}

Outcome frmTimeLimit::store()
{
    TimeLimits limits;
    for (const Row &row : Rows)
        limits.*row.choice = (this->*row.member)->value();
    return m_engine.SaveTimeLimits(m_user, m_isp, limits);
}

QString frmTimeLimit::failureText() const
{
    return tr("Couldn't save the time limits of %1 on %2.").arg(m_user, m_isp);
}
