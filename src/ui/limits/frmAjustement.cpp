#include "ui/limits/frmAjustement.h"

#include "engine/Engine.h"
#include "engine/PairEdits.h"
#include "settings/Settings.h"
#include "ui/limits/HmsRow.h"

#include <QFrame>
#include <QPushButton>

#include <iterator>

namespace {

struct Row
{
    HmsRow *frmAjustement::*member;
    const char *name;
    const char *caption;
    int maxHours;
    int y; // the bars' top in the client area
    std::optional<qint32> (Settings::*counter)(const QString &, const QString &) const;
    std::optional<qint64> CounterAdjustment::*change;
};

const Row Rows[] = {
    {&frmAjustement::rowJour, "Jour", QT_TRANSLATE_NOOP("frmAjustement", " Day:"), 23, 12,
     &Settings::GetDayTime, &CounterAdjustment::day},
    {&frmAjustement::rowMois, "Mois", QT_TRANSLATE_NOOP("frmAjustement", " Month:"), 999, 42,
     &Settings::GetBillingPeriodTime, &CounterAdjustment::month},
};

constexpr int CheckWidth = 70;

const PairDialog::Shape DialogShape{"frmAjustement", QSize(237, 106), QRect(9, 78, 67, 19),
                                    QRect(159, 78, 67, 19)};

} // namespace

frmAjustement::frmAjustement(Engine &engine, QString user, QString isp, QWidget *parent)
    : PairDialog(engine, std::move(user), std::move(isp), DialogShape, tr("Timers adjustment"),
                 tr("&OK"), tr("&Cancel"), parent)
{
    QWidget *previous = nullptr;
    for (const Row &row : Rows) {
        auto *hms = new HmsRow(QString::fromLatin1(row.name), tr(row.caption), row.maxHours,
                               CheckWidth, fraWinFrame);
        hms->move(0, row.y + FrameOffset);
        this->*row.member = hms;
        // A counter that cannot be read shows as 0; storing over it then says what failed.
        const qint32 opened = (m_engine.settings().*row.counter)(m_user, m_isp).value_or(0);
        hms->setSeconds(opened);
        m_opened.append(opened);
        if (previous)
            setTabOrder(previous, hms);
        previous = hms;
    }
    setTabOrder(previous, cmdOK);
    setTabOrder(cmdOK, cmdAnnuler);
}

Outcome frmAjustement::store()
{
    // Only what the person changed, on the counters as they are stored now: a connection timed
    // while the dialog was open keeps its seconds.
    CounterAdjustment adjustment;
    for (qsizetype i = 0; i < std::ssize(Rows); ++i) {
        const Row &row = Rows[i];
        if (const std::optional<qint32> value = (this->*row.member)->value())
            adjustment.*row.change = qint64(*value) - m_opened.value(i);
    }
    return m_engine.AdjustCounters(m_user, m_isp, adjustment);
}

QString frmAjustement::failureText() const
{
    return tr("Couldn't adjust the timers of %1 on %2.").arg(m_user, m_isp);
}
