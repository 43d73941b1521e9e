/*
 * Exercises the main window and its about box from outside: layout, digit rows, caption and tray
 * tooltip, tray clicks, menu bar and stored place. A fixture supplies the settings, the engine, a
 * fake clock and a connection probe; a test sets these up, acts on the window, and reads back
 * widgets and engine state. Time moves by ticks or by the fake clock, so expected digits can be
 * worked out exactly. Modal windows are answered by steps queued before the action that opens
 * them. Geometry is in pixels, while stored places and recorded sizes are in twips, 15 to a pixel.
 */
#include "EngineStateForTests.h"
#include "ModalAnswerer.h"
#include "ShownDigits.h"
#include "UiFixture.h"
#include "base/DurationFormat.h"
#include "ui/common/Messages.h"
#include "ui/main/DigitImage.h"
#include "ui/main/TimerRow.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmWarning.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

// Qt Test runs the slots in the order declared here, and calls a slot ending in _data to fill the
// rows for the one named without it. Each test builds its own fixture, so none depends on what an
// earlier one left behind.
class tst_frmQuorvel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeIsKeptWhereItWasMoved();
    void layout_data();
    void layout();
    void labelsFitTheirBoxes();
    void digitsStartEmptyColonsFixed();
    void showTimerDigits_data();
    void showTimerDigits();
    void captionAndTooltip_data();
    void captionAndTooltip();
    void tooltipCutTo63();
    void trayLeftClick_data();
    void trayLeftClick();
    void trayDoubleClickShowsOnce();
    void trayMenuHoldsQuitAsDefault();
    void closeBoxHides();
    void closeBoxMinimisesWithoutTray();
    void menuBarFollowsPointer_data();
    void menuBarFollowsPointer();
    void menuBarKeepsClientArea();
    void pressingButtonOrLabelHidesMenuBar_data();
    void pressingButtonOrLabelHidesMenuBar();
    void alwaysOnTopOnPaint();
    void aboutButtonHidesWindowMeanwhile();
    void aboutMenuDisablesItself();
    void aboutBox();
    void aboutBoxClosesWith_data();
    void aboutBoxClosesWith();
    void timedConnectionFillsRows();
    void controlsMadeAtFirstShowing_data();
    void controlsMadeAtFirstShowing();
};

// Digits are numbered row by row, seven to a row, and colons two to a row: imgNum19 is 7 * 2 + 5,
// the tens of seconds on the third row, and imgPT3 is 2 * 1 + 1, the second colon on the second
// row. Rows lie 25 pixels apart: 8, 33, 58.
void tst_frmQuorvel::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("clientRect"); // relative to the client area's top-left corner
    QTest::newRow("lblSession") << "lblSession" << QRect(6, 9, 54, 16);
    QTest::newRow("lblJour") << "lblJour" << QRect(29, 34, 31, 16);
    QTest::newRow("lblMois") << "lblMois" << QRect(18, 60, 42, 16);
    QTest::newRow("session hundreds") << "imgNum0" << QRect(64, 8, 12, 21);
    QTest::newRow("session seconds") << "imgNum6" << QRect(148, 8, 12, 21);
    QTest::newRow("day tens of minutes") << "imgNum10" << QRect(106, 33, 12, 21);
    QTest::newRow("month tens of seconds") << "imgNum19" << QRect(136, 58, 12, 21);
    QTest::newRow("month seconds") << "imgNum20" << QRect(148, 58, 12, 21);
    // A colon is 7 pixels wide but the digit after it starts 6 pixels further on, so the two share
    // a column: the colon at 100 is followed by the digit at 106.
    QTest::newRow("session first colon") << "imgPT0" << QRect(100, 8, 7, 21);
    QTest::newRow("day second colon") << "imgPT3" << QRect(130, 33, 7, 21);
    QTest::newRow("month second colon") << "imgPT5" << QRect(130, 58, 7, 21);
    QTest::newRow("shpRect1") << "shpRect1" << QRect(63, 7, 98, 23);
    QTest::newRow("shpRect3") << "shpRect3" << QRect(63, 57, 98, 23);
    QTest::newRow("shpRectangle") << "shpRectangle" << QRect(6, 5, 158, 78);
    QTest::newRow("cmdSetup") << "cmdSetup" << QRect(167, 5, 52, 19);
    QTest::newRow("cmdBlackBox") << "cmdBlackBox" << QRect(167, 24, 52, 19);
    QTest::newRow("cmdPasswd") << "cmdPasswd" << QRect(167, 43, 52, 19);
    QTest::newRow("cmdAbout") << "cmdAbout" << QRect(167, 62, 52, 19);
}

void tst_frmQuorvel::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, clientRect);
    UiFixture f;
    QCOMPARE(f.window.size(), QSize(224, 88));
    // The frame begins 6 pixels above the window and is 94 high, so its lower edge meets the
    // window's at 88. A control at y 15 in the frame therefore shows at y 9, which is what mapTo
    // gives below.
    QCOMPARE(f.window.fraFrame->geometry(), QRect(0, -6, 224, 94));
    auto *control = f.window.findChild<QWidget *>(name);
    QVERIFY(control);
    const QPoint topLeft = control->mapTo(&f.window, QPoint(0, 0));
    QCOMPARE(QRect(topLeft, control->size()), clientRect);
}

// Measures each text with the label's own font, so a wider substitute font that would clip a
// caption makes this fail. The three labels must also agree in font size, so one cannot be shrunk
// alone to fit.
void tst_frmQuorvel::labelsFitTheirBoxes()
{
    UiFixture f;
    for (QLabel *label : {f.window.lblSession, f.window.lblJour, f.window.lblMois}) {
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
        QCOMPARE(label->font().pixelSize(), f.window.lblSession->font().pixelSize());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
}

void tst_frmQuorvel::digitsStartEmptyColonsFixed()
{
    UiFixture f;
    for (DigitImage *image : f.window.imgNum)
        QCOMPARE(image->digit(), -1);
    for (DigitImage *colon : f.window.imgPT)
        QCOMPARE(colon->kind(), DigitImage::Kind::Colon);
    // The pictures take no mouse input, so that moves reach the frame.
    QVERIFY(f.window.imgNum[3]->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!f.window.imgNum[3]->isEnabled());
}

void tst_frmQuorvel::showTimerDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("digits");
    QTest::newRow("123:45:06 on the day row")
        << "123:45:06" << 1 << QList<int>{1, 2, 3, 4, 5, 0, 6};
    QTest::newRow("zeros on the month row") << "000:00:00" << 2 << QList<int>{0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("largest on the session row")
        << "999:59:59" << 0 << QList<int>{9, 9, 9, 5, 9, 5, 9};
}

void tst_frmQuorvel::showTimerDigits()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QList<int>, digits);
    UiFixture f;
    // All three rows are first filled with sevens, a figure absent from the texts under test, so a
    // place that was wrongly changed or wrongly left alone shows up.
    f.window.ShowTimerDigits(QStringLiteral("777:77:77"), 0);
    f.window.ShowTimerDigits(QStringLiteral("777:77:77"), 1);
    f.window.ShowTimerDigits(QStringLiteral("777:77:77"), 2);
    f.window.ShowTimerDigits(text, row);
    for (int r = 0; r < 3; ++r) {
        for (int p = 0; p < 7; ++p) {
            // Place p of row r: the first digit of the day row is index 7. The text's colons take
            // no place of their own, so 123:45:06 fills seven digits.
            const int shown = f.window.imgNum[size_t(7 * r + p)]->digit();
            QCOMPARE(shown, r == row ? digits[p] : 7);
        }
    }
}

void tst_frmQuorvel::captionAndTooltip_data()
{
    QTest::addColumn<int>("tooltip");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("expected");
    // The values come from the test body: a session of 3725 seconds is 1 hour, 2 minutes and 5
    // seconds, a day of 600 is 10 minutes and a month of 7200 is 2 hours.
    QTest::newRow("session, hidden") << 1 << true << "S: 001:02:05";
    QTest::newRow("day, hidden") << 2 << true << "D: 000:10:00";
    QTest::newRow("month, hidden") << 3 << true << "M: 002:00:00";
    QTest::newRow("none, hidden") << 4 << true << "Quorvel 3.0";
    QTest::newRow("absent, hidden") << 0 << true << "Quorvel 3.0";
    QTest::newRow("session, shown") << 1 << false << "Quorvel 3.0";
    QTest::newRow("month, shown") << 3 << false << "Quorvel 3.0";
}

void tst_frmQuorvel::captionAndTooltip()
{
    QFETCH(int, tooltip);
    QFETCH(bool, hidden);
    QFETCH(QString, expected);
    UiFixture f;
    f.addIsp(QStringLiteral("Demo ISP"));
    // 0 marks the row where the setting is not written at all, to cover reading it when absent.
    if (tooltip != 0)
        f.settings.SetTooltip(tooltip);
    f.settings.SetDayTime(QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"), 600);
    f.settings.SetBillingPeriodTime(QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"), 7200);
    // Sets the engine's state directly instead of timing a connection, so the session length is
    // exact without 3725 ticks.
    EngineStateForTests::of(f.engine).CurrentUser = QStringLiteral("Supervisor");
    EngineStateForTests::of(f.engine).CurrentIsp = QStringLiteral("Demo ISP");
    EngineStateForTests::of(f.engine).SessionSeconds = 3725;
    f.window.AddTrayIcon(f.window.windowTitle());
    f.engine.SetTimerInCaption(hidden);
    f.engine.RefreshCaptionAndTooltip();
    QCOMPARE(f.window.windowTitle(), expected);
    QCOMPARE(f.window.trayIcon()->toolTip(), expected);
}

void tst_frmQuorvel::tooltipCutTo63()
{
    UiFixture f;
    f.window.AddTrayIcon(QString(70, u'x'));
    QCOMPARE(f.window.trayIcon()->toolTip(), QString(63, u'x'));
    // The limit holds for the tooltip alone, on both ways of setting it: of 64 characters the icon
    // keeps 63 and the caption all.
    f.window.SetCaptionAndTooltip(QString(64, u'y'));
    QCOMPARE(f.window.trayIcon()->toolTip(), QString(63, u'y'));
    QCOMPARE(f.window.windowTitle(), QString(64, u'y'));
}

void tst_frmQuorvel::trayLeftClick_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<int>("secondaryWindow"); // 0 none, 1 about box, 2 warning
    QTest::addColumn<bool>("shownAfter");
    QTest::newRow("hidden, nothing open") << false << 0 << true;
    QTest::newRow("hidden, about box open") << false << 1 << false;
    QTest::newRow("hidden, warning open") << false << 2 << false;
    QTest::newRow("already shown") << true << 0 << true;
}

void tst_frmQuorvel::trayLeftClick()
{
    QFETCH(bool, shownBefore);
    QFETCH(int, secondaryWindow);
    QFETCH(bool, shownAfter);
    UiFixture f;
    f.settings.SetTooltip(1);
    f.window.AddTrayIcon(f.window.windowTitle());
    f.engine.RefreshCaptionAndTooltip();
    QCOMPARE(f.window.windowTitle(), QStringLiteral("S: 000:00:00"));
    if (shownBefore)
        f.window.show();
    // Building the about box is enough to count as an open window; it need not be shown. Declared
    // after the fixture, it is destroyed first, while the engine it was given still exists.
    std::unique_ptr<frmAboutBox> about;
    if (secondaryWindow == 1)
        about = std::make_unique<frmAboutBox>(f.engine);
    if (secondaryWindow == 2)
        f.window.ShowWarning(EngineWindows::Warning::Day);
    const bool captionTimerBefore = f.engine.state().TimerInCaption;

    f.window.trayActivated(QSystemTrayIcon::Trigger);

    QCOMPARE(f.window.isVisible(), shownAfter);
    QVERIFY(!f.window.TrayBusy());
    if (!shownBefore && shownAfter) {
        QVERIFY(!f.engine.state().TimerInCaption);
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Quorvel 3.0"));
        QCOMPARE(f.window.trayIcon()->toolTip(), QStringLiteral("Quorvel 3.0"));
    } else {
        QCOMPARE(f.engine.state().TimerInCaption, captionTimerBefore);
    }
}

void tst_frmQuorvel::trayDoubleClickShowsOnce()
{
    UiFixture f;
    f.window.AddTrayIcon(f.window.windowTitle());
    f.window.trayActivated(QSystemTrayIcon::Trigger);
    QVERIFY(f.window.isVisible());
    // Hidden again so that a second reaction to the same double click would be seen as the window
    // coming back.
    f.window.hide();
    // The rest of a double click, the middle button and the menu's click do nothing.
    for (auto reason :
         {QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Context}) {
        f.window.trayActivated(reason);
        QVERIFY(!f.window.isVisible());
    }
}

void tst_frmQuorvel::trayMenuHoldsQuitAsDefault()
{
    UiFixture f;
    f.window.AddTrayIcon(f.window.windowTitle());
    QMenu *menu = f.window.trayIcon()->contextMenu();
    QCOMPARE(menu, f.window.trayMenu());
    QCOMPARE(menu->actions(), QList<QAction *>{f.window.mnuQuit});
    QCOMPARE(menu->defaultAction(), f.window.mnuQuit);
    // While the menu is open, clicks on the icon are dropped.
    menu->popup(QPoint(10, 10));
    // popup returns at once, unlike exec, so the test can look at the window while the menu is
    // still open.
    QVERIFY(f.window.TrayBusy());
    f.window.trayActivated(QSystemTrayIcon::Trigger);
    QVERIFY(!f.window.isVisible());
    menu->hide();
    QVERIFY(!f.window.TrayBusy());
}

void tst_frmQuorvel::closeBoxHides()
{
    UiFixture f;
    f.settings.SetTooltip(1);
    f.window.AddTrayIcon(f.window.windowTitle());
    f.window.trayActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quorvel 3.0"));
    QVERIFY(!f.window.close());     // the close is refused...
    QVERIFY(!f.window.isVisible()); // ...and the window hidden
    QVERIFY(f.engine.state().TimerInCaption);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("S: 000:00:00"));
    QVERIFY(!f.window.ending());
    // A machine without a system tray cannot show the icon, so its visibility counts only where a
    // tray exists.
    QVERIFY(f.window.trayIcon()->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable());
}

void tst_frmQuorvel::closeBoxMinimisesWithoutTray()
{
    UiFixture f;
    f.window.setTrayAvailable(false);
    f.window.show();
    QVERIFY(!f.window.close());
    // Qt counts a minimised window as visible, so this tells minimising from hiding.
    QVERIFY(f.window.isVisible());
    QVERIFY(f.window.isMinimized());
    QVERIFY(!f.window.ending());
}

void tst_frmQuorvel::menuBarFollowsPointer_data()
{
    QTest::addColumn<QList<int>>("moves");  // y in pixels from fraFrame's top
    QTest::addColumn<QList<bool>>("shown"); // menu bar after each move
    // Heights count from the frame, which starts 6 pixels above the client area: y 6 is client row
    // 0 and y 15 is row 9, the first one past the strip.
    QTest::newRow("top 9 pixels of the client area")
        << QList<int>{6, 15} << QList<bool>{true, false};
    QTest::newRow("just below the top edge") << QList<int>{16, 40} << QList<bool>{false, false};
    QTest::newRow("shown, then over the body")
        << QList<int>{10, 30, 50} << QList<bool>{true, false, false};
    QTest::newRow("back to the top again")
        << QList<int>{12, 30, 8} << QList<bool>{true, false, true};
}

void tst_frmQuorvel::menuBarFollowsPointer()
{
    QFETCH(QList<int>, moves);
    QFETCH(QList<bool>, shown);
    UiFixture f;
    f.window.RecordNormalSize();
    f.window.show();
    // The moves go to one window in turn, since what a move does may depend on whether an earlier
    // one showed the bar. sendEvent delivers at once, so the result can be read straight away.
    for (int i = 0; i < moves.size(); ++i) {
        // Through the real event path: a pointer move over the frame.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, moves[i]), QPointF(100, moves[i]),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.fraFrame, &move);
        QCOMPARE(f.window.menuBarShown(), shown[i]);
    }
}

void tst_frmQuorvel::menuBarKeepsClientArea()
{
    UiFixture f;
    f.window.RecordNormalSize();
    // Recorded before the bar is shown, so these are the bare client sizes: 88 pixels are 1320
    // twips and 224 are 3360.
    QCOMPARE(f.window.NormalHeight(), 88 * 15);
    QCOMPARE(f.window.NormalWidth(), 224 * 15);
    f.window.show();
    f.window.ShowMenuBar();
    const int bar = f.window.MenuBarHeight() / 15;
    QVERIFY(bar > 0);
    QCOMPARE(f.window.MenuBarHeight(), f.window.menuBar->height() * 15);
    QCOMPARE(f.window.size(), QSize(224, 88 + bar));
    // The client area moved below the bar and kept its size.
    QCOMPARE(f.window.fraFrame->geometry(), QRect(0, bar - 6, 224, 94));
    QCOMPARE(f.window.imgNum[0]->mapTo(&f.window, QPoint(0, 0)), QPoint(64, bar + 8));
    QCOMPARE(f.window.menuBar->actions().size(), 2);
    QCOMPARE(f.window.menuBar->actions().at(0)->menu(), f.window.mnuFichier);
    QCOMPARE(f.window.menuBar->actions().at(1)->menu(), f.window.mnuAide);
    // Hiding the bar must undo both the growth and the shift, or the window would creep larger
    // with each showing.
    f.window.HideMenuBar();
    QCOMPARE(f.window.size(), QSize(224, 88));
    QCOMPARE(f.window.fraFrame->geometry(), QRect(0, -6, 224, 94));
}

void tst_frmQuorvel::pressingButtonOrLabelHidesMenuBar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hides");
    QTest::newRow("cmdSetup") << "cmdSetup" << true;
    QTest::newRow("cmdBlackBox") << "cmdBlackBox" << true;
    QTest::newRow("lblSession") << "lblSession" << true;
    QTest::newRow("lblJour") << "lblJour" << true;
    QTest::newRow("lblMois") << "lblMois" << true;
    QTest::newRow("cmdPasswd leaves it") << "cmdPasswd" << false;
}

void tst_frmQuorvel::pressingButtonOrLabelHidesMenuBar()
{
    QFETCH(QString, name);
    QFETCH(bool, hides);
    UiFixture f;
    f.window.RecordNormalSize();
    f.window.show();
    f.window.ShowMenuBar();
    auto *control = f.window.findChild<QWidget *>(name);
    QVERIFY(control);
    // Only the press is sent, without a release: the bar has to go at the press already, and a
    // button that gets no release is not clicked, so no window opens.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QCOMPARE(f.window.menuBarShown(), !hides);
}

void tst_frmQuorvel::alwaysOnTopOnPaint()
{
    UiFixture f;
    f.window.move(40, 50);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QVERIFY(!f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    f.settings.SetAlwaysOnTop(1);
    f.window.repaint();
    // The setting is picked up at the repaint, but the flag may follow from the event loop, so the
    // check waits.
    QTRY_VERIFY(f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing the flags of a shown window makes Qt hide it, so it has to be shown again and stand
    // where it was.
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.pos(), QPoint(40, 50));
    f.settings.SetAlwaysOnTop(0);
    f.window.repaint();
    QTRY_VERIFY(!f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.window.isVisible());
}

void tst_frmQuorvel::aboutButtonHidesWindowMeanwhile()
{
    UiFixture f;
    f.window.show();
    ModalAnswerer answers;
    bool checked = false;
    // Runs while the box is open, inside the click below. The object name is checked first, as the
    // cast at the end takes the type as given.
    answers.then([&](QWidget *w) {
        QCOMPARE(w->objectName(), QStringLiteral("frmAboutBox"));
        QVERIFY(!f.window.isVisible());
        QVERIFY(!f.window.cmdAbout->isEnabled());
        QCOMPARE(f.engine.state().OpenWindowCount, qint16(1));
        checked = true;
        static_cast<frmAboutBox *>(w)->cmdOK->click();
    });
    f.window.cmdAbout->click();
    QVERIFY(checked);
    QVERIFY(f.window.isVisible());
    QVERIFY(f.window.cmdAbout->isEnabled());
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
}

void tst_frmQuorvel::aboutMenuDisablesItself()
{
    UiFixture f;
    f.window.RecordNormalSize();
    f.window.show();
    f.window.ShowMenuBar();
    ModalAnswerer answers;
    bool checked = false;
    answers.then([&](QWidget *w) {
        QVERIFY(!f.window.mnuAbout->isEnabled());
        QVERIFY(!f.window.isVisible());
        QVERIFY(!f.window.menuBarShown());
        checked = true;
        static_cast<frmAboutBox *>(w)->cmdOK->click();
    });
    // Here the menu entry is what gets switched off, not the button, and the menu bar has to be
    // gone as well as the window. The call returns once the step has closed the box.
    f.window.mnuAbout->trigger();
    QVERIFY(checked);
    QVERIFY(f.window.mnuAbout->isEnabled());
    QVERIFY(f.window.isVisible());
}

void tst_frmQuorvel::aboutBox()
{
    UiFixture f; // the fake clock starts one hour after the system did
    frmAboutBox about(f.engine);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Quorvel 3.0"));
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(1));
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(about.imgLogoQVL->geometry().size(), QSize(368, 53));
    QCOMPARE(about.cmdOK->size(), QSize(118, 19));
    QVERIFY(about.cmdOK->isDefault());
    // Filled at once, then every second.
    QCOMPARE(about.lblWinSession->text(),
             QStringLiteral("This computer has been running for ") + DurationPhrase(3600));
    QCOMPARE(about.tmrWinTime->interval(), 1000);
    QVERIFY(about.tmrWinTime->isActive());
    // The fake clock jumps 61 seconds, 3600 + 61 = 3661, but the label changes only when the real
    // one-second timer fires, hence the wait of up to three seconds.
    f.clock.advance(61);
    QTRY_COMPARE_WITH_TIMEOUT(
        about.lblWinSession->text(),
        QStringLiteral("This computer has been running for ") + DurationPhrase(3661), 3000);
}

void tst_frmQuorvel::aboutBoxClosesWith_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void tst_frmQuorvel::aboutBoxClosesWith()
{
    QFETCH(int, key);
    UiFixture f;
    ModalAnswerer answers;
    answers.then([key](QWidget *w) { QTest::keyClick(w, Qt::Key(key)); });
    {
        // The block ends the box's life before the last check, which wants the count raised by its
        // constructor back at 0.
        frmAboutBox about(f.engine);
        about.exec();
        QCOMPARE(answers.seen.size(), 1);
    }
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
}

void tst_frmQuorvel::timedConnectionFillsRows()
{
    UiFixture f;
    f.addIsp(QStringLiteral("Demo ISP"));
    f.settings.SetDayTime(QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"), 3600);
    f.probe.up(QStringLiteral("Demo ISP"));
    f.ticks(1);
    // One tick is one second: the session shows 000:00:01, the day 3600 + 1 seconds as 001:00:01,
    // and the month, which had nothing stored, 000:00:01. After 64 more, 65 seconds read
    // 000:01:05.
    QCOMPARE(ShownDigits(f.window, 0), QStringLiteral("0000001"));
    QCOMPARE(ShownDigits(f.window, 1), QStringLiteral("0010001"));
    QCOMPARE(ShownDigits(f.window, 2), QStringLiteral("0000001"));
    QVERIFY(!f.window.cmdSetup->isEnabled());
    f.ticks(64);
    QCOMPARE(ShownDigits(f.window, 0), QStringLiteral("0000105"));
    f.probe.down();
    // The engine notices the lost line at its next tick, and cmdSetup comes back with it.
    f.ticks(1);
    QVERIFY(f.window.cmdSetup->isEnabled());
    // The row keeps the last connection's time.
    QCOMPARE(ShownDigits(f.window, 0), QStringLiteral("0000105"));
}

// The person moves the window: once it rests, XPos and YPos hold its place (in twips), and the
// end of the program stores it too.
void tst_frmQuorvel::placeIsKeptWhereItWasMoved()
{
    UiFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.move(120, 90);
    // Storing waits until the window has come to rest, so the test polls. YPos is read without
    // polling, so it must be there as soon as XPos is: 120 * 15 = 1800 and 90 * 15 = 1350.
    QTRY_COMPARE(f.settings.GetXPos().value(), 120 * 15);
    QCOMPARE(f.settings.GetYPos().value(), 90 * 15);
    f.window.move(200, 150);
    // Quit comes straight after the move, with no pause in which the window could come to rest, so
    // 3000 and 2250 have to be written by Quit itself.
    QVERIFY(f.window.Quit(frmQuorvel::QuitCause::SessionEnd));
    QCOMPARE(f.settings.GetXPos().value(), 200 * 15);
    QCOMPARE(f.settings.GetYPos().value(), 150 * 15);
}

// The window before its first showing: no controls, while the tray works and the engine's
// display calls are kept; shown, it holds what the last of them said.
void tst_frmQuorvel::controlsMadeAtFirstShowing_data()
{
    QTest::addColumn<bool>("hangUpBeforeShowing");
    QTest::newRow("shown while timing") << false;
    QTest::newRow("shown after the connection ended") << true;
}

void tst_frmQuorvel::controlsMadeAtFirstShowing()
{
    QFETCH(bool, hangUpBeforeShowing);
    // The window is made here instead of taken from UiFixture, whose window has its controls
    // before any show, as the layout test relies on.
    CoreFixture f;
    frmQuorvel window{f.engine};
    // Stops the real timer, so that ticks() alone moves the engine and five ticks mean five
    // seconds.
    window.tmrTimer->stop();
    f.addIsp(QStringLiteral("Demo ISP"));
    f.settings.SetDayTime(QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"), 3600);
    f.probe.up(QStringLiteral("Demo ISP"));
    f.ticks(5);
    if (hangUpBeforeShowing) {
        f.probe.down();
        f.ticks(1);
    }
    // The engine has already counted five seconds by now, so its display calls have met a window
    // without controls.
    QVERIFY(!window.built());
    QVERIFY(!window.fraFrame);
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdSetup")));
    QVERIFY(!window.findChild<DigitImage *>());

    // The tray, its menu and its tooltip need no controls.
    window.AddTrayIcon(window.windowTitle());
    QCOMPARE(window.trayIcon()->contextMenu()->defaultAction(), window.mnuQuit);
    window.SetCaptionAndTooltip(QStringLiteral("S: 000:00:05"));
    QCOMPARE(window.trayIcon()->toolTip(), QStringLiteral("S: 000:00:05"));
    QCOMPARE(window.windowTitle(), QStringLiteral("S: 000:00:05"));
    window.trayActivated(QSystemTrayIcon::Trigger);
    QVERIFY(window.isVisible());
    QVERIFY(window.built());

    QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("cmdSetup")), window.cmdSetup);
    // Five ticks of a new session, and 3600 + 5 = 3605 seconds for the day, 001:00:05. The digits
    // are the same in both data rows, because a finished connection leaves its time standing.
    QCOMPARE(ShownDigits(window, 0), QStringLiteral("0000005"));
    QCOMPARE(ShownDigits(window, 1), QStringLiteral("0010005"));
    QCOMPARE(window.rows[0]->value(), QStringLiteral("000:00:05"));
    // Setup is off while a connection is timed, so the new button has to come up enabled just in
    // the row where the connection ended first.
    QCOMPARE(window.cmdSetup->isEnabled(), hangUpBeforeShowing);
    // From here the controls follow the ticks at once.
    if (!hangUpBeforeShowing) {
        f.probe.down();
        f.ticks(1);
        QVERIFY(window.cmdSetup->isEnabled());
    }
    f.probe.up(QStringLiteral("Demo ISP"));
    f.ticks(1);
    // A new connection starts the session from 0, so one tick shows 1 and not 6.
    QCOMPARE(ShownDigits(window, 0), QStringLiteral("0000001"));
    QVERIFY(!window.cmdSetup->isEnabled());
}

QTEST_MAIN(tst_frmQuorvel)
#include "tst_frmquorvel.moc"
