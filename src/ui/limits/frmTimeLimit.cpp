/*
 * Builds a dialog of five optional limits from two constant tables and saves them as one record.
 * The constructor walks the time table, then the volume table, creating a row widget for each
 * entry, filling it from the settings and extending the tab order. store() walks the same tables,
 * gathers the row values into a TimeLimits and hands it to the engine in a single call. The tables
 * pair by index with Limits and VolumeLimits, so their orders have to match.
 */
#include "ui/limits/frmTimeLimit.h"

#include "engine/Engine.h"
#include "engine/PairEdits.h"
#include "settings/LimitKeys.h"
#include "settings/Settings.h"
#include "ui/limits/HmsRow.h"
#include "ui/limits/VolumeRow.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QPushButton>

#include <array>

namespace {

// Two member pointers tie a table entry to the dialog field that receives its widget and to the
// TimeLimits field that takes its value, so one loop serves the session, day and month rows.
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

// The volume counterpart of Row. Its value is a 64-bit byte count, and it has no hour range.
struct VolumeRowShape
{
    VolumeRow *frmTimeLimit::*member;
    const char *name;
    const char *caption;
    int y;
    std::optional<qint64> TimeLimits::*choice;
};

// In the order of the volume limits (day, billing period), under the time rows.
const std::array<VolumeRowShape, 2> VolumeRows = {{
    {&frmTimeLimit::rowJourVolume, "JourVolume", QT_TRANSLATE_NOOP("frmTimeLimit", " Day data:"),
     102, &TimeLimits::dayVolume},
    {&frmTimeLimit::rowMoisVolume, "MoisVolume", QT_TRANSLATE_NOOP("frmTimeLimit", " Month data:"),
     132, &TimeLimits::monthVolume},
}};
constexpr int VolumeCheckWidth = 88;

const PairDialog::Shape DialogShape{"frmTimeLimit", QSize(237, 195), QRect(9, 168, 67, 19),
                                    QRect(159, 168, 67, 19)};

} // namespace

frmTimeLimit::frmTimeLimit(Engine &engine, QString user, QString isp, QWidget *parent)
    : PairDialog(engine, std::move(user), std::move(isp), DialogShape, tr("Time limit"), tr("OK"),
                 tr("Cancel"), parent)
{
    // Null just for the first time row, which has no predecessor. After that loop it holds the
    // month row, so the volume loop needs no test.
    QWidget *previous = nullptr;
    for (size_t index = 0; index < Rows.size(); ++index) {
        const Row &row = Rows[index];
        auto *hms = new HmsRow(QString::fromLatin1(row.name), tr(row.caption), row.maxHours,
                               row.checkWidth, fraWinFrame);
        // The table gives tops in the client area; the offset converts them to the coordinates of
        // the frame, which is the row's parent.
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
    for (size_t index = 0; index < VolumeRows.size(); ++index) {
        const VolumeRowShape &row = VolumeRows[index];
        auto *volume = new VolumeRow(QString::fromLatin1(row.name), tr(row.caption),
                                     VolumeCheckWidth, fraWinFrame);
        volume->move(0, row.y + FrameOffset);
        this->*row.member = volume;
        const std::optional<qint64> limit =
            (m_engine.settings().*VolumeLimits[index].max)(m_user, m_isp);
        // As with the time rows, a stored 0 is a real limit and checks the row, while a negative
        // or absent value leaves it as created.
        if (limit && *limit >= 0) {
            volume->setChecked(true);
            volume->setBytes(*limit);
        }
        setTabOrder(previous, volume);
        previous = volume;
    }
    setTabOrder(previous, cmdOK);
    setTabOrder(cmdOK, cmdAnnuler);
}

Outcome frmTimeLimit::store()
{
    TimeLimits limits;
    for (const Row &row : Rows)
        limits.*row.choice = (this->*row.member)->value();
    for (const VolumeRowShape &row : VolumeRows) {
        VolumeRow *volume = this->*row.member;
        // Two layers: a failed Result is input that cannot be used, while a good Result holding an
        // empty optional means no limit.
        const Result<std::optional<qint64>> bytes = volume->value();
        if (!bytes) {
            // Returning here comes before SaveTimeLimits, so one bad volume keeps the time limits
            // from being saved too. The focus goes to the field to correct.
            volume->spn->setFocus();
            // The caption loses its leading space and colon, so " Day data:" yields "Day data: "
            // followed by the problem.
            return Outcome::Failed(tr("%1: %2").arg(
                tr(row.caption).trimmed().remove(QLatin1Char(':')), bytes.problem()));
        }
        limits.*row.choice = *bytes;
    }
    return m_engine.SaveTimeLimits(m_user, m_isp, limits);
}

QString frmTimeLimit::failureText() const
{
    return tr("Couldn't save the time limits of %1 on %2.").arg(m_user, m_isp);
}
