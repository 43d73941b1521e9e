/*
 * Tests the rows for hours, minutes and seconds by themselves, then the three dialogs that set
 * limits, adjust counters and reset them. A dialog test stores values through the fixture's
 * settings, builds the dialog, which loads them, works its controls by key or mouse, presses a
 * button and reads the settings back. The order counts: what is stored after the dialog is built
 * would not be what it loaded. Where nothing may be stored, a StoreSnapshot from before is
 * compared with one from after.
 */
#include "CoreFixture.h"
#include "ModalAnswerer.h"
#include "StoreSnapshot.h"
#include "ui/common/Look.h"
#include "ui/common/Messages.h"
#include "ui/limits/DialogLook.h"
#include "ui/limits/HmsRow.h"
#include "ui/limits/VolumeRow.h"
#include "ui/limits/frmAjustement.h"
#include "ui/limits/frmReset.h"
#include "ui/limits/frmTimeLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString User = QStringLiteral("Ann");
const QString Isp = QStringLiteral("Demo ISP");

QStringList labels(const HmsRow *row)
{
    return {row->lbl[0]->text(), row->lbl[1]->text(), row->lbl[2]->text()};
}

// Gives the position within the window whatever container the control sits in, so nested controls
// compare with the same coordinates as direct children.
QPoint clientPos(const QWidget *control, const QWidget *window)
{
    return control->mapTo(window, QPoint(0, 0));
}

// Presses the up (or down) arrow key on a bar, as a person does once the bar has the focus.
void arrow(QScrollBar *bar, Qt::Key key, int times = 1)
{
    // Each round is a full press and release, so the bar moves by one single step each time.
    for (int i = 0; i < times; ++i)
        QTest::keyClick(bar, key);
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
// Each run builds its own row, or its own fixture and dialog, so no run depends on another.
class tst_Limits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowBars_data();
    void rowBars();
    void labelText_data();
    void labelText();
    void rowMovesWithKeysAndTrack_data();
    void rowMovesWithKeysAndTrack();
    void rowSecondsInAndOut_data();
    void rowSecondsInAndOut();
    void draggingShowsLeadingZeros_data();
    void draggingShowsLeadingZeros();
    void checkBoxEnablesItsRow();

    void layout_data();
    void layout();

    void timeLimitLoads_data();
    void timeLimitLoads();
    void timeLimitOk_data();
    void timeLimitOk();
    void timeLimitKeepsALimitItsRowCannotShow();
    void volumeLimitLoads_data();
    void volumeLimitLoads();
    void volumeLimitOk_data();
    void volumeLimitOk();
    void volumeLimitRefused_data();
    void volumeLimitRefused();

    void adjustmentLoads();
    void adjustmentOk_data();
    void adjustmentOk();
    void adjustmentOfADayPastTwentyFourHours_data();
    void adjustmentOfADayPastTwentyFourHours();

    void resetOk_data();
    void resetOk();

    void cancelStoresNothing_data();
    void cancelStoresNothing();
    void aFailedStoreKeepsTheDialogOpen();
    void countersOfAnIspBeingTimedAreLeftAlone_data();
    void countersOfAnIspBeingTimedAreLeftAlone();
    void eachDialogCountsAsAnOpenWindow();
    void tabGoesRowByRowThenToTheButtons();
    void fixedColoursOnlyWhereReadable_data();
    void fixedColoursOnlyWhereReadable();
};

// --- the row -------------------------------------------------------------------------------

void tst_Limits::rowBars_data()
{
    // The largest number of hours is the one bound that differs between rows: 23 keeps a day below
    // 24 hours, while 999 fills the three digits of the label.
    QTest::addColumn<int>("maxHours");
    QTest::newRow("day row") << 23;
    QTest::newRow("session and month rows") << 999;
}

// Checks a new row before anything is set. The bars work upside down: the number shown is the
// maximum less the bar's value, because a vertical scroll bar has its minimum at the top.
void tst_Limits::rowBars()
{
    QFETCH(int, maxHours);
    HmsRow row(QStringLiteral("Jour"), QStringLiteral(" Day:"), maxHours, 70);
    QCOMPARE(row.chk->objectName(), QStringLiteral("chkJour"));
    QVERIFY(!row.isChecked());
    const std::array<int, 3> maxima = {maxHours, 59, 59};
    for (int i = 0; i < 3; ++i) {
        QScrollBar *bar = row.vsb[size_t(i)];
        QCOMPARE(bar->objectName(), QStringLiteral("vsbJour%1").arg(i));
        QCOMPARE(row.lbl[size_t(i)]->objectName(), QStringLiteral("lblJour%1").arg(i));
        QCOMPARE(bar->orientation(), Qt::Vertical);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), maxima[size_t(i)]);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 5);
        // At the maximum the thumb is at the bottom and the number shown is 0.
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(!bar->isEnabled());
        // The arrow keys reach a bar only if it can take the focus.
        QCOMPARE(bar->focusPolicy(), Qt::StrongFocus);
        QVERIFY(!bar->accessibleName().isEmpty());
    }
    QCOMPARE(labels(&row), QStringList({"000", "00", "00"}));
    QCOMPARE(row.seconds(), 0);
    // An unchecked row has no value at all, which is not the same as the 0 that seconds() reads
    // from its bars.
    QCOMPARE(row.value(), std::nullopt);
}

// Index 0 is the hours and gets three digits; 1 and 2, the minutes and seconds, get two.
void tst_Limits::labelText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("hours 0") << 0 << 0 << "000";
    QTest::newRow("hours 9") << 0 << 9 << "009";
    QTest::newRow("hours 10") << 0 << 10 << "010";
    QTest::newRow("hours 99") << 0 << 99 << "099";
    QTest::newRow("hours 100") << 0 << 100 << "100";
    QTest::newRow("hours 999") << 0 << 999 << "999";
    QTest::newRow("minutes 0") << 1 << 0 << "00";
    QTest::newRow("minutes 9") << 1 << 9 << "09";
    QTest::newRow("minutes 10") << 1 << 10 << "10";
    QTest::newRow("seconds 59") << 2 << 59 << "59";
}

void tst_Limits::labelText()
{
    QFETCH(int, index);
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(HmsRow::LabelText(index, number), text);
}

// Each word in "how" is one action, done in order, and the expected seconds are those of the whole
// row. Two steps up on the hours give 2 * 3600 = 7200.
void tst_Limits::rowMovesWithKeysAndTrack_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("up arrow twice on the hours") << 0 << "up up" << 7200 << "002";
    QTest::newRow("up then down") << 0 << "up down" << 0 << "000";
    // The bar is already at its maximum, so the key has nowhere to go and the number doesn't wrap
    // round to 59.
    QTest::newRow("down at zero stays") << 1 << "down" << 0 << "00";
    // A page is five steps, so the minutes show 05 and the row holds 5 * 60 = 300 s.
    QTest::newRow("page up on the minutes") << 1 << "pageup" << 300 << "05";
    QTest::newRow("a click in the track above the thumb") << 2 << "track" << 5 << "05";
    // Home takes a bar to its minimum, which on these bars is the largest number: 59 minutes, 3540
    // s.
    QTest::newRow("home goes to the largest") << 1 << "home" << 3540 << "59";
}

void tst_Limits::rowMovesWithKeysAndTrack()
{
    QFETCH(int, index);
    QFETCH(QString, how);
    QFETCH(int, seconds);
    QFETCH(QString, label);
    HmsRow row(QStringLiteral("Jour"), QStringLiteral(" Day:"), 23, 70);
    // The bars of an unchecked row are disabled and would ignore the keys.
    row.setChecked(true);
    QScrollBar *bar = row.vsb[size_t(index)];
    for (const QString &step : how.split(QLatin1Char(' '))) {
        if (step == QLatin1String("up"))
            arrow(bar, Qt::Key_Up);
        else if (step == QLatin1String("down"))
            arrow(bar, Qt::Key_Down);
        else if (step == QLatin1String("pageup"))
            QTest::keyClick(bar, Qt::Key_PageUp);
        else if (step == QLatin1String("home"))
            QTest::keyClick(bar, Qt::Key_Home);
        else
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    }
    // The other two bars stay at 0, so the total is that of the bar that moved.
    QCOMPARE(row.seconds(), seconds);
    QCOMPARE(row.value(), std::optional<qint32>(seconds));
    QCOMPARE(row.lbl[size_t(index)]->text(), label);
}

// hoursBar is maxHours less the hours: 5400 s is 1 hour 30 minutes, so the bar stands at 999 - 1 =
// 998.
void tst_Limits::rowSecondsInAndOut_data()
{
    QTest::addColumn<int>("maxHours");
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("hoursBar");
    QTest::newRow("an hour and a half") << 999 << 5400 << QStringList{"001", "30", "00"} << 998;
    QTest::newRow("largest day: thumb at the top")
        << 23 << 86399 << QStringList{"023", "59", "59"} << 0;
    QTest::newRow("hour, minutes, seconds") << 23 << 3725 << QStringList{"001", "02", "05"} << 22;
    QTest::newRow("ten hours") << 999 << 36000 << QStringList{"010", "00", "00"} << 989;
    // 999 * 3600 + 59 * 60 + 59 = 3599999, the most that a row of 999 hours can show.
    QTest::newRow("largest month") << 999 << 3599999 << QStringList{"999", "59", "59"} << 0;
    QTest::newRow("zero") << 999 << 0 << QStringList{"000", "00", "00"} << 999;
}

// Sends seconds into the row and back out. They are set while the row is unchecked, so the numbers
// must be in place before the box is checked.
void tst_Limits::rowSecondsInAndOut()
{
    QFETCH(int, maxHours);
    QFETCH(qint32, seconds);
    QFETCH(QStringList, texts);
    QFETCH(int, hoursBar);
    HmsRow row(QStringLiteral("Mois"), QStringLiteral(" Month:"), maxHours, 70);
    row.setSeconds(seconds);
    QCOMPARE(labels(&row), texts);
    QCOMPARE(row.vsb[0]->value(), hoursBar);
    QCOMPARE(row.seconds(), seconds);
    // These values all fit the bars, so the row has nothing to hold back;
    // timeLimitKeepsALimitItsRowCannotShow() has the other case.
    QVERIFY(!row.keepsUnshownValue());
    row.setChecked(true);
    QCOMPARE(row.value(), std::optional<qint32>(seconds));
}

void tst_Limits::draggingShowsLeadingZeros_data()
{
    QTest::addColumn<int>("maxHours");
    QTest::addColumn<int>("index");
    QTest::newRow("day hours") << 23 << 0;
    QTest::newRow("month hours") << 999 << 0;
    QTest::newRow("minutes") << 23 << 1;
    QTest::newRow("seconds") << 999 << 2;
}

void tst_Limits::draggingShowsLeadingZeros()
{
    QFETCH(int, maxHours);
    QFETCH(int, index);
    HmsRow row(QStringLiteral("Jour"), QStringLiteral(" Day:"), maxHours, 70);
    row.setChecked(true);
    QScrollBar *bar = row.vsb[size_t(index)];
    // The width must stay the same over the whole drag, so 9 hours read 009 and 9 minutes read 09.
    const int digits = index == 0 ? 3 : 2;
    // Marks the thumb as held, so the label has to follow during the drag and not only after the
    // release.
    bar->setSliderDown(true);
    // Goes from the bottom to the top and so through each number from 0 up to the largest.
    for (int position = bar->maximum(); position >= 0; --position) {
        bar->setSliderPosition(position); // as a drag of the thumb does
        const QString text = row.lbl[size_t(index)]->text();
        QCOMPARE(text.size(), digits);
        QCOMPARE(text.toInt(), bar->maximum() - position);
    }
    bar->setSliderDown(false);
    // The drag ended at position 0, so the label must still show the largest number once the thumb
    // is released.
    QCOMPARE(row.lbl[size_t(index)]->text(), HmsRow::LabelText(index, bar->maximum()));
}

// Unchecking a row only disables it: what was set before checking and what was moved after it both
// remain on the bars, ready for the box to be checked again.
void tst_Limits::checkBoxEnablesItsRow()
{
    HmsRow row(QStringLiteral("Jour"), QStringLiteral(" Day:"), 23, 70);
    row.setSeconds(3725);
    QTest::mouseClick(row.chk, Qt::LeftButton);
    QVERIFY(row.isChecked());
    for (QScrollBar *bar : row.vsb)
        QVERIFY(bar->isEnabled());
    // One step on the seconds takes 3725 s, shown as 001 02 05, to 001 02 06.
    arrow(row.vsb[2], Qt::Key_Up);
    row.chk->click();
    for (QScrollBar *bar : row.vsb)
        QVERIFY(!bar->isEnabled());
    // The bars keep their positions and the labels their texts.
    QCOMPARE(labels(&row), QStringList({"001", "02", "06"}));
    // The labels still show a time, but the unchecked row gives no value. In the time limit dialog
    // this is what turns into a stored -1.
    QCOMPARE(row.value(), std::nullopt);
}

// --- layouts -------------------------------------------------------------------------------

void tst_Limits::layout_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");
    // Rectangles are in window coordinates. An empty control name means the window itself, of
    // which only the size is compared.
    QTest::addColumn<QRect>("rect");
    QTest::newRow("time limit: window") << "frmTimeLimit"
                                        << "" << QRect(0, 0, 237, 195);
    // The frame starts 6 pixels above the window and is 201 high, so its top edge is cut off while
    // its bottom edge, -6 + 201 = 195, meets that of the window.
    QTest::newRow("time limit: frame") << "frmTimeLimit"
                                       << "fraWinFrame" << QRect(0, -6, 237, 201);
    QTest::newRow("time limit: session box") << "frmTimeLimit"
                                             << "chkSession" << QRect(15, 15, 76, 16);
    QTest::newRow("time limit: session hours") << "frmTimeLimit"
                                               << "vsbSession0" << QRect(90, 12, 16, 22);
    QTest::newRow("time limit: session hours label") << "frmTimeLimit"
                                                     << "lblSession0" << QRect(108, 15, 28, 16);
    QTest::newRow("time limit: day box") << "frmTimeLimit"
                                         << "chkJour" << QRect(15, 45, 70, 16);
    // The minutes bar is 51 pixels right of the hours bar, the seconds bar only 45 further on: the
    // hours label with its three digits is 28 wide, the others 22.
    QTest::newRow("time limit: day minutes") << "frmTimeLimit"
                                             << "vsbJour1" << QRect(141, 42, 16, 22);
    QTest::newRow("time limit: day minutes label") << "frmTimeLimit"
                                                   << "lblJour1" << QRect(159, 45, 22, 16);
    QTest::newRow("time limit: month seconds") << "frmTimeLimit"
                                               << "vsbMois2" << QRect(186, 72, 16, 22);
    QTest::newRow("time limit: month seconds label") << "frmTimeLimit"
                                                     << "lblMois2" << QRect(204, 75, 22, 16);
    // The volume rows keep the 30 pixel step of the time rows: the boxes are at 15, 45 and 75,
    // then at 105.
    QTest::newRow("time limit: day data box") << "frmTimeLimit"
                                              << "chkJourVolume" << QRect(15, 105, 88, 16);
    QTest::newRow("time limit: day data number") << "frmTimeLimit"
                                                 << "spnJourVolume" << QRect(104, 102, 76, 22);
    QTest::newRow("time limit: month data unit") << "frmTimeLimit"
                                                 << "cboMoisVolume" << QRect(184, 132, 46, 22);
    QTest::newRow("time limit: OK") << "frmTimeLimit"
                                    << "cmdOK" << QRect(9, 168, 67, 19);
    QTest::newRow("time limit: Cancel") << "frmTimeLimit"
                                        << "cmdAnnuler" << QRect(159, 168, 67, 19);
    QTest::newRow("adjustment: window") << "frmAjustement"
                                        << "" << QRect(0, 0, 237, 106);
    QTest::newRow("adjustment: day box") << "frmAjustement"
                                         << "chkJour" << QRect(15, 15, 70, 16);
    QTest::newRow("adjustment: day hours") << "frmAjustement"
                                           << "vsbJour0" << QRect(90, 12, 16, 22);
    QTest::newRow("adjustment: month seconds label") << "frmAjustement"
                                                     << "lblMois2" << QRect(204, 45, 22, 16);
    QTest::newRow("adjustment: OK") << "frmAjustement"
                                    << "cmdOK" << QRect(9, 78, 67, 19);
    QTest::newRow("adjustment: Cancel") << "frmAjustement"
                                        << "cmdAnnuler" << QRect(159, 78, 67, 19);
    QTest::newRow("reset: window") << "frmReset"
                                   << "" << QRect(0, 0, 140, 106);
    QTest::newRow("reset: frame") << "frmReset"
                                  << "fraZero" << QRect(6, 6, 128, 67);
    // The position counts from the window and not from the fraZero box, which itself starts at 6,
    // 6.
    QTest::newRow("reset: day box") << "frmReset"
                                    << "chkJour" << QRect(24, 27, 55, 16);
    QTest::newRow("reset: month box") << "frmReset"
                                      << "chkMois" << QRect(24, 48, 93, 16);
    QTest::newRow("reset: OK") << "frmReset"
                               << "cmdOK" << QRect(6, 81, 49, 19);
    QTest::newRow("reset: Cancel") << "frmReset"
                                   << "cmdAnnuler" << QRect(84, 81, 49, 19);
}

void tst_Limits::layout()
{
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    CoreFixture f;
    // The three dialogs share the base PairDialog, so the checks below need only one pointer
    // whichever was built.
    std::unique_ptr<PairDialog> window;
    if (dialog == QLatin1String("frmTimeLimit"))
        window = std::make_unique<frmTimeLimit>(f.engine, User, Isp);
    else if (dialog == QLatin1String("frmAjustement"))
        window = std::make_unique<frmAjustement>(f.engine, User, Isp);
    else
        window = std::make_unique<frmReset>(f.engine, User, Isp);
    // The object name is the class name, and the data rows above use it to say which dialog to
    // build.
    QCOMPARE(window->objectName(), dialog);
    if (control.isEmpty()) {
        QCOMPARE(window->size(), rect.size());
        // Without a close button in the title bar, the dialog is left through its own buttons or
        // by Escape.
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(window->cmdOK->isDefault());
        return;
    }
    // Found by object name at any depth, so renaming a control breaks its row here.
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    QCOMPARE(QRect(clientPos(widget, window.get()), widget->size()), rect);
}

// --- time limit ----------------------------------------------------------------------------

void tst_Limits::timeLimitLoads_data()
{
    QTest::addColumn<qint32>("session");
    QTest::addColumn<qint32>("day");
    QTest::addColumn<qint32>("month");
    QTest::addColumn<QStringList>("sessionLabels");
    QTest::addColumn<QStringList>("dayLabels");
    QTest::addColumn<QStringList>("monthLabels");
    const QStringList zeros{"000", "00", "00"};
    QTest::newRow("no limits") << -1 << -1 << -1 << zeros << zeros << zeros;
    QTest::newRow("session 5400") << 5400 << -1 << -1 << QStringList{"001", "30", "00"} << zeros
                                  << zeros;
    QTest::newRow("day 86399") << -1 << 86399 << -1 << zeros << QStringList{"023", "59", "59"}
                               << zeros;
    // A limit of 0 shows the same digits as no limit; only the checked box tells them apart.
    QTest::newRow("zero limits are limits") << 0 << 0 << 0 << zeros << zeros << zeros;
    QTest::newRow("all three") << 1 << 3725 << 3599999 << QStringList{"000", "00", "01"}
                               << QStringList{"001", "02", "05"} << QStringList{"999", "59", "59"};
}

void tst_Limits::timeLimitLoads()
{
    QFETCH(qint32, session);
    QFETCH(qint32, day);
    QFETCH(qint32, month);
    QFETCH(QStringList, sessionLabels);
    QFETCH(QStringList, dayLabels);
    QFETCH(QStringList, monthLabels);
    CoreFixture f;
    // Stored before the dialog is built, since it fills its rows while it is constructed.
    f.settings.SetMaxSessionTime(User, Isp, session);
    f.settings.SetMaxDayTime(User, Isp, day);
    f.settings.SetMaxBillingPeriodTime(User, Isp, month);
    frmTimeLimit dialog(f.engine, User, Isp);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Time limit"));
    const std::array<std::pair<HmsRow *, qint32>, 3> rows = {
        {{dialog.rowSession, session}, {dialog.rowJour, day}, {dialog.rowMois, month}}};
    const std::array<QStringList, 3> texts = {sessionLabels, dayLabels, monthLabels};
    for (size_t i = 0; i < rows.size(); ++i) {
        HmsRow *row = rows[i].first;
        // Zero counts as a limit, so the test is for 0 or more and not for more than 0.
        const bool limited = rows[i].second >= 0;
        QCOMPARE(row->isChecked(), limited);
        for (QScrollBar *bar : row->vsb)
            QCOMPARE(bar->isEnabled(), limited);
        QCOMPARE(labels(row), texts[i]);
    }
    // 86399 s is 23:59:59, the largest day, so the hours thumb stands at the very top.
    if (day == 86399)
        QCOMPARE(dialog.rowJour->vsb[0]->value(), 0);
    QCOMPARE(dialog.rowSession->chk->text(), QStringLiteral(" Session:"));
    QCOMPARE(dialog.rowJour->chk->text(), QStringLiteral(" Day:"));
    QCOMPARE(dialog.rowMois->chk->text(), QStringLiteral(" Month:"));
}

// Covers what OK does with the flag as well as with the limits: the flag for the day is cleared
// only when the new limit is above the time already counted.
void tst_Limits::timeLimitOk_data()
{
    QTest::addColumn<qint32>("storedDay"); // MaxDayTime before
    QTest::addColumn<qint32>("dayTime");   // DayTime counted today
    QTest::addColumn<QString>("action");
    QTest::addColumn<qint32>("session"); // stored after OK
    QTest::addColumn<qint32>("day");
    QTest::addColumn<qint32>("month");
    QTest::addColumn<qint32>("dayFlag"); // ElapsedDayTime after OK (it starts at 1)
    // The session limit starts at 5400, the month limit at none.
    QTest::newRow("OK without changes stores the same")
        << -1 << 100 << "none" << 5400 << -1 << -1 << 1;
    // 100 s are counted and the new limit is 7200 s, so the day is no longer used up and the flag
    // goes from 1 to 0.
    QTest::newRow("two up arrows on an empty Day row: 7200, flag cleared")
        << -1 << 100 << "day up up" << 5400 << 7200 << -1 << 0;
    // 9000 s are already past the new limit of 7200 s, so the day still counts as used up.
    QTest::newRow("the same with the day counted past it: flag kept")
        << -1 << 9000 << "day up up" << 5400 << 7200 << -1 << 1;
    // Exactly at the limit counts as reached: 7200 s counted against 7200 s allowed keeps the
    // flag.
    QTest::newRow("a new limit at the time counted keeps the flag")
        << -1 << 7200 << "day up up" << 5400 << 7200 << -1 << 1;
    QTest::newRow("unchecking stores -1 though the bars show the old numbers")
        << -1 << 100 << "uncheck session" << -1 << -1 << -1 << 1;
    // Only a new limit can clear the flag. Taking the limit away stores -1 and doesn't touch it.
    QTest::newRow("unchecking the day leaves its flag alone")
        << 3600 << 100 << "uncheck day" << 5400 << -1 << -1 << 1;
    QTest::newRow("a checked row at zero stores 0")
        << -1 << 0 << "check month" << 5400 << -1 << 0 << 1;
}

void tst_Limits::timeLimitOk()
{
    QFETCH(qint32, storedDay);
    QFETCH(qint32, dayTime);
    QFETCH(QString, action);
    QFETCH(qint32, session);
    QFETCH(qint32, day);
    QFETCH(qint32, month);
    QFETCH(qint32, dayFlag);
    CoreFixture f;
    f.settings.SetMaxSessionTime(User, Isp, 5400);
    f.settings.SetMaxDayTime(User, Isp, storedDay);
    f.settings.SetDayTime(User, Isp, dayTime);
    // Starts at 1 in each case, so a 0 afterwards proves that OK cleared it.
    f.settings.SetElapsedDayTime(User, Isp, 1);
    frmTimeLimit dialog(f.engine, User, Isp);
    if (action == QLatin1String("day up up")) {
        // The box has to be checked first, because the arrow keys do nothing on disabled bars.
        QTest::mouseClick(dialog.rowJour->chk, Qt::LeftButton);
        arrow(dialog.rowJour->vsb[0], Qt::Key_Up, 2);
    } else if (action == QLatin1String("uncheck session")) {
        dialog.rowSession->chk->click();
        // The labels keep 1 hour 30 minutes, so the -1 expected after OK must come from the box
        // and not from the bars.
        QCOMPARE(labels(dialog.rowSession), QStringList({"001", "30", "00"}));
    } else if (action == QLatin1String("uncheck day")) {
        dialog.rowJour->chk->click();
    } else if (action == QLatin1String("check month")) {
        dialog.rowMois->chk->click();
    }
    dialog.cmdOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.pair(&Settings::GetMaxSessionTime, User, Isp), session);
    QCOMPARE(f.pair(&Settings::GetMaxDayTime, User, Isp), day);
    QCOMPARE(f.pair(&Settings::GetMaxBillingPeriodTime, User, Isp), month);
    QCOMPARE(f.pair(&Settings::GetElapsedDayTime, User, Isp), dayFlag);
    // Changing limits must leave the time counted as it was.
    QCOMPARE(f.pair(&Settings::GetDayTime, User, Isp), dayTime);
}

// Units are decimal: a MB is 1,000,000 bytes and a GB is 1,000,000,000. GB is chosen only where
// the bytes divide evenly.
void tst_Limits::volumeLimitLoads_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("unit");
    QTest::newRow("no limit") << qint64(-1) << false << 0.0 << "MB";
    QTest::newRow("whole GB in GB") << qint64(20000000000) << true << 20.0 << "GB";
    // 1500000000 bytes is one and a half GB, not a whole number, so it is shown as 1500 MB.
    QTest::newRow("whole MB in MB") << qint64(1500000000) << true << 1500.0 << "MB";
    // 2600 bytes are 0.0026 MB, which three decimals round to 0.003.
    QTest::newRow("a part of a MB in MB with decimals") << qint64(2600) << true << 0.003 << "MB";
    // A stored 0 opens as a checked row, though OK refuses it as a limit; see
    // volumeLimitRefused().
    QTest::newRow("zero bytes stored") << qint64(0) << true << 0.0 << "MB";
}

void tst_Limits::volumeLimitLoads()
{
    QFETCH(qint64, stored);
    QFETCH(bool, checked);
    QFETCH(double, number);
    QFETCH(QString, unit);
    CoreFixture f;
    QVERIFY(f.settings.SetMaxBillingPeriodVolume(User, Isp, stored));
    frmTimeLimit dialog(f.engine, User, Isp);
    VolumeRow *row = dialog.rowMoisVolume;
    QCOMPARE(row->isChecked(), checked);
    QCOMPARE(row->spn->isEnabled(), checked);
    QCOMPARE(row->cbo->isEnabled(), checked);
    QCOMPARE(row->spn->value(), number);
    QCOMPARE(row->cbo->currentText(), unit);
    // Only the month's limit was stored, so the day's row must stay unchecked: the two rows don't
    // share a value.
    QVERIFY(!dialog.rowJourVolume->isChecked());
    QCOMPARE(row->chk->text(), QStringLiteral(" Month data:"));
    QVERIFY(!row->spn->accessibleName().isEmpty());
    QVERIFY(row->spn->toolTip().contains(QLatin1String("1,000,000 bytes")));
}

void tst_Limits::volumeLimitOk_data()
{
    QTest::addColumn<qint64>("stored");  // MaxDayVolume before
    QTest::addColumn<qint64>("counted"); // DayReceived, and as much again DaySent
    QTest::addColumn<QString>("typed");  // "" leaves the row as it was
    QTest::addColumn<QString>("unit");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<qint32>("flag"); // ElapsedDayVolume after OK (it starts at 1)
    // The row shows the bytes rounded to decimals of a MB, yet an untouched row stores exactly
    // 1234567 again, not what it shows.
    QTest::newRow("OK without changes stores the same, above the bytes: flag cleared")
        << qint64(1234567) << qint64(0) << ""
        << "MB" << qint64(1234567) << 0;
    // Received and sent are 400 MB each, 800 MB together, and 2 GB is above that.
    QTest::newRow("2 GB above the counted bytes clears the flag")
        << qint64(-1) << qint64(400000000) << "2"
        << "GB" << qint64(2000000000) << 0;
    // Neither direction alone passes 1 GB, but 600 MB received and 600 MB sent make 1.2 GB, so the
    // flag stays.
    QTest::newRow("a limit under received + sent keeps the flag")
        << qint64(-1) << qint64(600000000) << "1"
        << "GB" << qint64(1000000000) << 1;
    // 500 MB twice is exactly 1 GB. As with the time, a limit just met counts as reached.
    QTest::newRow("a limit at received + sent keeps the flag")
        << qint64(-1) << qint64(500000000) << "1"
        << "GB" << qint64(1000000000) << 1;
    QTest::newRow("MB with decimals") << qint64(-1) << qint64(0) << "1.5"
                                      << "MB" << qint64(1500000) << 0;
    QTest::newRow("unchecking stores -1 and leaves the flag alone")
        << qint64(5000000) << qint64(0) << "uncheck"
        << "MB" << qint64(-1) << 1;
}

// The number typed and the unit chosen, stored in bytes; the flag cleared by a limit above the
// bytes already counted (received and sent together).
void tst_Limits::volumeLimitOk()
{
    QFETCH(qint64, stored);
    QFETCH(qint64, counted);
    QFETCH(QString, typed);
    QFETCH(QString, unit);
    QFETCH(qint64, after);
    QFETCH(qint32, flag);
    CoreFixture f;
    QVERIFY(f.settings.SetMaxDayVolume(User, Isp, stored));
    QVERIFY(f.settings.SetDayReceived(User, Isp, counted));
    // The same number again for the other direction, so twice "counted" is what the limit is
    // measured against.
    QVERIFY(f.settings.SetDaySent(User, Isp, counted));
    QVERIFY(f.settings.SetElapsedDayVolume(User, Isp, 1));
    frmTimeLimit dialog(f.engine, User, Isp);
    // The typed "1.5" needs a point as the decimal sign, which the C locale has on any machine.
    dialog.setLocale(QLocale::c());
    VolumeRow *row = dialog.rowJourVolume;
    if (typed == QLatin1String("uncheck")) {
        row->chk->click();
    } else if (!typed.isEmpty()) {
        // Clicking a row that is already checked would uncheck it and take the limit away.
        if (!row->isChecked())
            QTest::mouseClick(row->chk, Qt::LeftButton);
        row->cbo->setCurrentIndex(row->cbo->findText(unit));
        row->spn->setLocale(QLocale::c());
        row->spn->setFocus();
        // The typed digits have to replace the number in the field, not be added to it.
        row->spn->selectAll();
        QTest::keyClicks(row->spn, typed);
    }
    dialog.cmdOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.settings.GetMaxDayVolume(User, Isp), std::optional<qint64>(after));
    QCOMPARE(f.pair(&Settings::GetElapsedDayVolume, User, Isp), flag);
    // Storing a limit must not touch the bytes already counted.
    QCOMPARE(f.settings.GetDayReceived(User, Isp), std::optional<qint64>(counted));
    // The month's volume limit stays none.
    QCOMPARE(f.settings.GetMaxBillingPeriodVolume(User, Isp), std::optional<qint64>(-1));
}

void tst_Limits::volumeLimitRefused_data()
{
    // A negative number is a signal to the test and is never typed: a limit of 0 bytes is stored
    // instead, and the row is left as it opens.
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("why");
    QTest::newRow("zero") << 0.0 << "MB"
                          << "more than 0";
    // 1e10 GB would be 1e19 bytes, more than the 9223372036854775807 that a signed 64-bit counter
    // holds. In whole GB the most that fits is 9223372036.
    QTest::newRow("past what a counter holds") << 1e10 << "GB"
                                               << "at most 9223372036 GB";
    QTest::newRow("a stored limit of no bytes, left as it opened") << -1.0 << "MB"
                                                                   << "more than 0";
}

// A checked row whose number is no limit: the message says why, nothing is stored and the
// dialog stays open on the number.
void tst_Limits::volumeLimitRefused()
{
    QFETCH(double, number);
    QFETCH(QString, unit);
    QFETCH(QString, why);
    CoreFixture f;
    QVERIFY(f.settings.SetMaxSessionTime(User, Isp, 5400));
    // The stored 0 must be in place before the dialog loads, so that the row opens checked on a
    // number that OK then refuses.
    if (number < 0)
        QVERIFY(f.settings.SetMaxBillingPeriodVolume(User, Isp, 0));
    // Taken after the set-up and before the dialog is built, so any later difference comes from
    // the dialog.
    const QStringList before = StoreSnapshot(f.store, User, Isp);
    frmTimeLimit dialog(f.engine, User, Isp);
    // The dialog has to be shown, or the check that it is still visible after OK would mean
    // nothing.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    VolumeRow *row = dialog.rowMoisVolume;
    if (number < 0) {
        QVERIFY(row->isChecked());
    } else {
        row->chk->click();
        row->cbo->setCurrentIndex(row->cbo->findText(unit));
        row->spn->setValue(number);
    }
    // Something else changed too, which must not be stored either.
    dialog.rowSession->chk->click();
    ModalAnswerer answers;
    // Set up before OK is pressed, because the message is modal and holds up the click until
    // someone answers it.
    answers.thenPress(QMessageBox::Ok);
    dialog.cmdOK->click();
    QCOMPARE(answers.seen.size(), 1);
    const QString shown = answers.seen[0].text;
    QVERIFY2(shown.contains(why), qPrintable(shown));
    // The message names the row, since the dialog has two rows for data.
    QVERIFY2(shown.contains(QLatin1String("Month data")), qPrintable(shown));
    QVERIFY(dialog.isVisible());
    QCOMPARE(StoreSnapshot(f.store, User, Isp), before);
}

// A limit beyond the bars is shown as the largest time they have, but remembered as it was stored:
// 100000 s is 27:46:40 in a day row that ends at 23:59:59, and 3600000 s is 1000 hours in a
// session row that ends at 999:59:59.
void tst_Limits::timeLimitKeepsALimitItsRowCannotShow()
{
    CoreFixture f;
    f.settings.SetMaxDayTime(User, Isp, 100000);      // past 23:59:59
    f.settings.SetMaxSessionTime(User, Isp, 3600000); // past 999:59:59
    {
        frmTimeLimit dialog(f.engine, User, Isp);
        QVERIFY(dialog.rowJour->isChecked());
        QCOMPARE(labels(dialog.rowJour), QStringList({"023", "59", "59"}));
        QVERIFY(dialog.rowJour->keepsUnshownValue());
        // The tool tip is there because the labels alone would show a limit other than the stored
        // one.
        QVERIFY(!dialog.rowJour->chk->toolTip().isEmpty());
        dialog.cmdOK->click();
    }
    // OK stores the remembered values and not the 86399 s and 3599999 s on the bars.
    QCOMPARE(f.pair(&Settings::GetMaxDayTime, User, Isp), 100000);
    QCOMPARE(f.pair(&Settings::GetMaxSessionTime, User, Isp), 3600000);
    {
        // A bar moved by hand makes the row's own value the limit.
        frmTimeLimit dialog(f.engine, User, Isp);
        // One hour down from the 23:59:59 shown gives 22:59:59, 82799 s. The step starts from what
        // the bars show, not from the stored 100000.
        arrow(dialog.rowJour->vsb[0], Qt::Key_Down);
        dialog.cmdOK->click();
    }
    QCOMPARE(f.pair(&Settings::GetMaxDayTime, User, Isp), 22 * 3600 + 59 * 60 + 59);
}

// --- adjustment ----------------------------------------------------------------------------

void tst_Limits::adjustmentLoads()
{
    CoreFixture f;
    f.settings.SetDayTime(User, Isp, 3725);
    f.settings.SetBillingPeriodTime(User, Isp, 36000);
    frmAjustement dialog(f.engine, User, Isp);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Timers adjustment"));
    QCOMPARE(dialog.cmdOK->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.cmdAnnuler->text(), QStringLiteral("&Cancel"));
    QCOMPARE(labels(dialog.rowJour), QStringList({"001", "02", "05"}));
    QCOMPARE(labels(dialog.rowMois), QStringList({"010", "00", "00"}));
    for (HmsRow *row : {dialog.rowJour, dialog.rowMois}) {
        QVERIFY(!row->isChecked());
        for (QScrollBar *bar : row->vsb)
            QVERIFY(!bar->isEnabled());
    }
}

// A change is carried over as a difference. The day counter is part of the period counter and of
// both totals of the ISP, so all of them move together.
void tst_Limits::adjustmentOk_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<qint32>("dayTime");
    QTest::addColumn<qint32>("totalDay");
    QTest::addColumn<qint32>("periodTime");
    QTest::addColumn<qint32>("totalPeriod");
    // From DayTime 3600, TotalDayTime 10000, BillingPeriodTime 20000, TotalBillingPeriodTime
    // 50000.
    QTest::newRow("neither box: nothing") << "none" << 3600 << 10000 << 20000 << 50000;
    // The day goes from 3600 to 0, a difference of -3600, which also takes 10000 to 6400, 20000 to
    // 16400 and 50000 to 46400.
    QTest::newRow("day down by an hour moves the totals and the period")
        << "day" << 0 << 6400 << 16400 << 46400;
    // The period goes from 20000 to 16400 and its total follows. The day's counters stay, because
    // nothing tells which day the hour belonged to.
    QTest::newRow("month down by an hour moves the period total only")
        << "month" << 3600 << 10000 << 16400 << 46400;
    // The month row still shows the 20000 it loaded. Storing that would undo the change that came
    // with the day, so an untouched row must not overwrite the period.
    QTest::newRow("both, the month row untouched: the period moves with the day")
        << "both" << 0 << 6400 << 16400 << 46400;
}

void tst_Limits::adjustmentOk()
{
    QFETCH(QString, action);
    QFETCH(qint32, dayTime);
    QFETCH(qint32, totalDay);
    QFETCH(qint32, periodTime);
    QFETCH(qint32, totalPeriod);
    CoreFixture f;
    f.settings.SetDayTime(User, Isp, 3600);
    // The totals are stored by ISP alone, without a user, so they take the difference and not the
    // new value.
    f.settings.SetTotalDayTime(Isp, 10000);
    f.settings.SetBillingPeriodTime(User, Isp, 20000);
    f.settings.SetTotalBillingPeriodTime(Isp, 50000);
    frmAjustement dialog(f.engine, User, Isp);
    if (action == QLatin1String("day") || action == QLatin1String("both")) {
        dialog.rowJour->chk->click();
        arrow(dialog.rowJour->vsb[0], Qt::Key_Down);
    }
    if (action == QLatin1String("month")) {
        dialog.rowMois->chk->click();
        arrow(dialog.rowMois->vsb[0], Qt::Key_Down);
    }
    // The month box is checked after the day was moved, and none of its bars is touched.
    if (action == QLatin1String("both"))
        dialog.rowMois->chk->click();
    dialog.cmdOK->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.pair(&Settings::GetDayTime, User, Isp), dayTime);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), totalDay);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, User, Isp), periodTime);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, Isp), totalPeriod);
}

void tst_Limits::adjustmentOfADayPastTwentyFourHours_data()
{
    QTest::addColumn<bool>("moveABar");
    QTest::addColumn<qint32>("dayTime");
    QTest::addColumn<qint32>("totalDay");
    QTest::addColumn<qint32>("periodTime");
    // 90000 s is 25 hours, shown as 23:59:59. Checking the box is no change, so neither the
    // counter nor the totals move.
    QTest::newRow("checked, untouched: kept as stored") << false << 90000 << 100000 << 200000;
    // From the 86399 s shown, one second less is 86398. The difference is taken from the stored
    // 90000, so 3602 s come off the others: 100000 becomes 96398 and 200000 becomes 196398.
    QTest::newRow("a bar moved: the row's value, the difference moved")
        << true << 86398 << 96398 << 196398;
}

void tst_Limits::adjustmentOfADayPastTwentyFourHours()
{
    QFETCH(bool, moveABar);
    QFETCH(qint32, dayTime);
    QFETCH(qint32, totalDay);
    QFETCH(qint32, periodTime);
    CoreFixture f;
    f.settings.SetDayTime(User, Isp, 90000);
    f.settings.SetTotalDayTime(Isp, 100000);
    f.settings.SetBillingPeriodTime(User, Isp, 200000);
    frmAjustement dialog(f.engine, User, Isp);
    QCOMPARE(labels(dialog.rowJour), QStringList({"023", "59", "59"}));
    dialog.rowJour->chk->click();
    // The seconds bar is moved by one step, the smallest change a person can make.
    if (moveABar)
        arrow(dialog.rowJour->vsb[2], Qt::Key_Down);
    dialog.cmdOK->click();
    QCOMPARE(f.pair(&Settings::GetDayTime, User, Isp), dayTime);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), totalDay);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, User, Isp), periodTime);
}

// --- reset ---------------------------------------------------------------------------------

void tst_Limits::resetOk_data()
{
    QTest::addColumn<bool>("day");
    QTest::addColumn<bool>("month");
    QTest::addColumn<qint32>("dayTime");
    QTest::addColumn<qint32>("periodTime");
    QTest::addColumn<qint32>("totalDay");
    QTest::addColumn<qint32>("totalPeriod");
    // The day's 600 s are taken from everything that contains them: 5000 - 600 = 4400, 900 - 600 =
    // 300 and 8000 - 600 = 7400.
    QTest::newRow("day") << true << false << 0 << 4400 << 300 << 7400;
    // The period's 5000 s come off its total, 8000 - 5000 = 3000, while the day and its total stay
    // as they are.
    QTest::newRow("month") << false << true << 600 << 0 << 900 << 3000;
    // The 600 s of the day are part of the period's 5000, so they come off the period total only
    // once: 3000 and not 2400.
    QTest::newRow("both") << true << true << 0 << 0 << 300 << 3000;
    QTest::newRow("neither") << false << false << 600 << 5000 << 900 << 8000;
}

void tst_Limits::resetOk()
{
    QFETCH(bool, day);
    QFETCH(bool, month);
    QFETCH(qint32, dayTime);
    QFETCH(qint32, periodTime);
    QFETCH(qint32, totalDay);
    QFETCH(qint32, totalPeriod);
    CoreFixture f;
    f.settings.SetDayTime(User, Isp, 600);
    f.settings.SetBillingPeriodTime(User, Isp, 5000);
    f.settings.SetTotalDayTime(Isp, 900);
    f.settings.SetTotalBillingPeriodTime(Isp, 8000);
    f.settings.SetDayNbConnect(User, Isp, 2);
    frmReset dialog(f.engine, User, Isp);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Reset"));
    QCOMPARE(dialog.fraZero->title(), QStringLiteral(" Select a timer to reset "));
    // Nothing is chosen when the dialog opens, so OK by itself resets nothing, as the "neither"
    // row checks.
    QVERIFY(!dialog.chkJour->isChecked());
    QVERIFY(!dialog.chkMois->isChecked());
    if (day)
        dialog.chkJour->click();
    if (month)
        dialog.chkMois->click();
    dialog.cmdOK->click();
    QCOMPARE(f.pair(&Settings::GetDayTime, User, Isp), dayTime);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, User, Isp), periodTime);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), totalDay);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, Isp), totalPeriod);
    // Resetting the day also sets its number of connections to 0; resetting the month alone leaves
    // the 2.
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, User, Isp), day ? 0 : 2);
}

// --- all three -----------------------------------------------------------------------------

void tst_Limits::cancelStoresNothing_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("how");
    // Each of the three dialogs is left in both ways, by its button and by Escape, which makes six
    // rows.
    for (const char *dialog : {"frmTimeLimit", "frmAjustement", "frmReset"}) {
        for (const char *how : {"button", "escape"})
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(dialog), QLatin1String(how))))
                << dialog << how;
    }
}

void tst_Limits::cancelStoresNothing()
{
    QFETCH(QString, dialog);
    QFETCH(QString, how);
    CoreFixture f;
    f.settings.SetDayTime(User, Isp, 600);
    f.settings.SetBillingPeriodTime(User, Isp, 5000);
    f.settings.SetTotalDayTime(Isp, 900);
    f.settings.SetMaxDayTime(User, Isp, 3600);
    f.settings.SetElapsedDayTime(User, Isp, 1);
    // Taken before any control is touched. The snapshot also covers the totals and flags, so a
    // control that stored at once would be found out.
    const QStringList before = StoreSnapshot(f.store, User, Isp);

    std::unique_ptr<PairDialog> window;
    if (dialog == QLatin1String("frmReset")) {
        // The unique_ptr takes over this dialog below; the plain pointer is only kept to reach
        // members that the base class doesn't have.
        auto *reset = new frmReset(f.engine, User, Isp);
        reset->chkJour->click();
        reset->chkMois->click();
        window.reset(reset);
    } else {
        QList<HmsRow *> rows;
        if (dialog == QLatin1String("frmTimeLimit")) {
            auto *limit = new frmTimeLimit(f.engine, User, Isp);
            rows = {limit->rowSession, limit->rowJour, limit->rowMois};
            window.reset(limit);
        } else {
            auto *adjust = new frmAjustement(f.engine, User, Isp);
            rows = {adjust->rowJour, adjust->rowMois};
            window.reset(adjust);
        }
        for (HmsRow *row : rows) {
            // Ends with the row checked whether or not it began so. A row that was already checked
            // is switched off and on again, which makes sure that its box was used.
            row->setChecked(!row->isChecked());
            row->setChecked(true);
            // Three minutes up, so each dialog has real changes to throw away.
            arrow(row->vsb[1], Qt::Key_Up, 3);
        }
    }
    if (how == QLatin1String("button"))
        window->cmdAnnuler->click();
    else
        QTest::keyClick(window.get(), Qt::Key_Escape);
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QCOMPARE(StoreSnapshot(f.store, User, Isp), before);
}

// Makes one of the counters that a day reset needs unreadable, so the reset fails. DayTime and the
// rest must then be as before: either the whole reset is stored or none of it.
void tst_Limits::aFailedStoreKeepsTheDialogOpen()
{
    CoreFixture f;
    f.settings.SetDayTime(User, Isp, 600);
    // Put straight into the store, as the typed setter takes only a number.
    f.store.PutValue(SettingsBase::ispSection(Isp), QStringLiteral("TotalDayTime"),
                     QStringLiteral("lots"));
    const QStringList before = StoreSnapshot(f.store, User, Isp);
    frmReset dialog(f.engine, User, Isp);
    dialog.show();
    dialog.chkJour->click();
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    dialog.cmdOK->click();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].icon, QMessageBox::Critical);
    // The message says what failed and for whom, and the next check wants the name of the value
    // that couldn't be read.
    QVERIFY(answers.seen[0].text.startsWith(QStringLiteral("Couldn't reset the timers of Ann")));
    QVERIFY(answers.seen[0].text.contains(QStringLiteral("TotalDayTime")));
    QVERIFY(dialog.isVisible());
    QCOMPARE(StoreSnapshot(f.store, User, Isp), before);
}

void tst_Limits::countersOfAnIspBeingTimedAreLeftAlone_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("adjustment") << "frmAjustement";
    QTest::newRow("reset") << "frmReset";
}

// The dialog is for one user and the running connection is another's, but the totals of the ISP
// are common to both, so the change is refused for any user of that ISP.
void tst_Limits::countersOfAnIspBeingTimedAreLeftAlone()
{
    QFETCH(QString, dialog);
    CoreFixture f;
    f.addIsp(Isp);
    f.settings.SetDayTime(User, Isp, 600);
    f.settings.SetTotalDayTime(Isp, 900);
    // The Supervisor's connection through the ISP is being timed meanwhile.
    f.probe.up(Isp);
    // The engine notices the connection on its ticks, so a few have to pass before timing is on.
    f.ticks(3);
    QVERIFY(f.engine.state().TimingActive);
    // Taken after the ticks, because the timing itself may write to the store.
    const QStringList before = StoreSnapshot(f.store, User, Isp);
    std::unique_ptr<PairDialog> window;
    if (dialog == QLatin1String("frmReset")) {
        auto *reset = new frmReset(f.engine, User, Isp);
        reset->chkJour->click();
        window.reset(reset);
    } else {
        auto *adjust = new frmAjustement(f.engine, User, Isp);
        adjust->rowJour->chk->click();
        arrow(adjust->rowJour->vsb[0], Qt::Key_Up);
        window.reset(adjust);
    }
    window->show();
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    // The refusal comes with OK and not when the dialog is opened, so its controls could be used
    // until then.
    window->cmdOK->click();
    QCOMPARE(answers.seen.size(), 1);
    QVERIFY(answers.seen[0].text.contains(QStringLiteral("being timed")));
    QVERIFY(window->isVisible());
    QCOMPARE(StoreSnapshot(f.store, User, Isp), before);
}

// The count goes up when a dialog is built and down when it is destroyed; none of them has to be
// shown for that.
void tst_Limits::eachDialogCountsAsAnOpenWindow()
{
    CoreFixture f;
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
    {
        frmTimeLimit a(f.engine, User, Isp);
        frmAjustement b(f.engine, User, Isp);
        frmReset c(f.engine, User, Isp);
        // Counted while all three are alive. The closing brace then destroys them, and the count
        // must be back at 0.
        QCOMPARE(f.engine.state().OpenWindowCount, qint16(3));
    }
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
}

void tst_Limits::tabGoesRowByRowThenToTheButtons()
{
    CoreFixture f;
    frmTimeLimit dialog(f.engine, User, Isp);
    // Top to bottom and left to right within a row: the box, then its bars or its number and unit,
    // and the two buttons last.
    const QStringList expected = {
        "chkSession",    "vsbSession0",   "vsbSession1",   "vsbSession2",   "chkJour",
        "vsbJour0",      "vsbJour1",      "vsbJour2",      "chkMois",       "vsbMois0",
        "vsbMois1",      "vsbMois2",      "chkJourVolume", "spnJourVolume", "cboJourVolume",
        "chkMoisVolume", "spnMoisVolume", "cboMoisVolume", "cmdOK",         "cmdAnnuler"};
    QStringList order;
    // The walk begins at the first control, since the focus chain is a ring without a start of its
    // own.
    QWidget *widget = dialog.rowSession->chk;
    // A spin box's text field is its focus proxy: Tab stops at the box once.
    const auto isProxy = [](const QWidget *w) {
        // The text field inside a spin box has the box as its parent, and this is how the walk
        // knows it.
        return qobject_cast<const QAbstractSpinBox *>(w->parentWidget()) != nullptr;
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        order << widget->objectName();
        // Goes on past labels, frames and other widgets that Tab doesn't stop at. After the last
        // button the ring leads on to the start, where the outer loop has already ended.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || isProxy(widget));
    }
    QCOMPARE(order, expected);
}

void tst_Limits::fixedColoursOnlyWhereReadable_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("navyKept");
    // navyKept says whether navy reads on this window colour; where it doesn't, a readable colour
    // has to take its place.
    QTest::newRow("light palette") << QColor(240, 240, 240) << QColor(Qt::black) << true;
    QTest::newRow("dark palette") << QColor(40, 40, 44) << QColor(230, 230, 230) << false;
}

// The row is built under the other palette, then the desktop switches to this one: its colours
// follow, navy kept only where it reads.
void tst_Limits::fixedColoursOnlyWhereReadable()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, navyKept);
    const QPalette kept = QApplication::palette();
    // A failed check returns from the test at once, so the guard is what puts the application's
    // palette back for the tests after it.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(kept); });
    const auto palette = [&](const QColor &background, const QColor &foreground) {
        QPalette p = kept;
        p.setColor(QPalette::Window, background);
        p.setColor(QPalette::WindowText, foreground);
        return p;
    };
    // Starts with the palette opposite to the one under test, so the colours have to change after
    // the row was built: a row made under dark must turn navy under light, and the reverse.
    QApplication::setPalette(navyKept ? palette(QColor(40, 40, 44), QColor(230, 230, 230))
                                      : palette(QColor(240, 240, 240), QColor(Qt::black)));
    HmsRow row(QStringLiteral("Jour"), QStringLiteral(" Day:"), 23, 70);
    // Confirms the starting point; otherwise the check after the switch could pass without any
    // change.
    QCOMPARE(row.chk->palette().color(QPalette::WindowText) == DialogLook::Navy, !navyKept);

    QApplication::setPalette(palette(window, text));
    // Lets the events that the new palette brings reach the row before its colours are read.
    QCoreApplication::processEvents();
    const QColor shown = row.chk->palette().color(QPalette::WindowText);
    QCOMPARE(shown == DialogLook::Navy, navyKept);
    // Whatever is shown reads at 4.5:1 or better against the background.
    QVERIFY(Look::Contrast(shown, window) >= 4.5);
    // The labels have to read too, not only the check box, so they are measured against the same
    // window colour.
    QVERIFY(Look::Contrast(row.lbl[0]->palette().color(QPalette::WindowText), window) >= 4.5);
}

QTEST_MAIN(tst_Limits)
#include "tst_limits.moc"
