/*
 * Drives the main window, the limit and billing-date windows with simulated key events, and reads
 * the accessibility interfaces of the timer rows and limit bars. Each test builds its own
 * UiFixture, so settings, clock ticks and connection state do not carry over from one test to the
 * next. Tests that depend on focus or menus show their window through showActive first, then send
 * keys and check the widgets. Checks on menus opening and closing poll with QTRY_VERIFY, because
 * those changes may need the event loop to run.
 */
#include "ModalAnswerer.h"
#include "UiFixture.h"
#include "base/DurationFormat.h"
#include "ui/limits/HmsRow.h"
#include "ui/limits/frmResetDate.h"
#include "ui/limits/frmTimeLimit.h"
#include "ui/main/TimerRow.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

// The main window and the billing-date prompt with the keyboard alone, and what a screen reader
// is told of the timer rows.
class tst_Keyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timerRowsSpeakTheirDigits();
    void mainWindowIsAWindow();
    void digitPicturesAreNotShownToScreenReaders();
    void f10OpensTheMenuBar();
    void altAloneOpensTheMenuBar();
    void altLetterOpensThatMenu();
    void ctrlQAsksToQuit();
    void f1OpensHelp();
    void tabReachesTheRows();
    void limitBarsSpeakTheShownNumber();
    void scrollBarMovesWithKeys_data();
    void scrollBarMovesWithKeys();

private:
    // Waiting for activation matters because QApplication::focusWidget() is null while no window
    // of the application is active, and some tests send keys straight to the widget it returns.
    static void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
};

namespace {
const QString Isp = QStringLiteral("Demo ISP");
const QString Sup = QStringLiteral("Supervisor");
} // namespace

void tst_Keyboard::timerRowsSpeakTheirDigits()
{
    UiFixture f;
    f.addIsp(Isp);
    // Puts one hour in the day's total before any connection, so the day row must differ from the
    // session and month rows below.
    f.settings.SetDayTime(Sup, Isp, 3600);
    // The interface is fetched once and read again after later ticks, so its text has to follow
    // the row rather than be fixed when it is created.
    QAccessibleInterface *session = QAccessible::queryAccessibleInterface(f.window.rows[0]);
    QVERIFY(session);
    QCOMPARE(session->role(), QAccessible::StaticText);
    QCOMPARE(session->text(QAccessible::Name), QStringLiteral("Session")); // not filled yet
    f.probe.up(Isp);
    // 12 * 60 + 40 is 760 ticks of one second, read as 000:12:40.
    f.ticks(12 * 60 + 40);
    QCOMPARE(session->text(QAccessible::Name), QStringLiteral("Session 000:12:40"));
    QCOMPARE(session->text(QAccessible::Value), QStringLiteral("000:12:40"));
    f.ticks(1);
    QCOMPARE(session->text(QAccessible::Name), QStringLiteral("Session 000:12:41"));
    QAccessibleInterface *day = QAccessible::queryAccessibleInterface(f.window.rows[1]);
    // 3600 seconds stored plus 761 ticked make 4361, which is 1 hour, 12 minutes and 41 seconds.
    // The month row shows just the 761, since the stored day time is not added to it.
    QCOMPARE(day->text(QAccessible::Name), QStringLiteral("Day 001:12:41"));
    QAccessibleInterface *month = QAccessible::queryAccessibleInterface(f.window.rows[2]);
    QCOMPARE(month->text(QAccessible::Name), QStringLiteral("Month 000:12:41"));
}

void tst_Keyboard::mainWindowIsAWindow()
{
    UiFixture f;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&f.window);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), f.window.windowTitle());
}

void tst_Keyboard::digitPicturesAreNotShownToScreenReaders()
{
    UiFixture f;
    for (TimerRow *row : f.window.rows) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(row);
        // No accessible children, although the next check finds nine child widgets: as many as the
        // characters of 000:12:40.
        QCOMPARE(iface->childCount(), 0);
        // The pictures are still the row's: the strip is unbroken as before.
        QCOMPARE(row->findChildren<QWidget *>().size(), 9);
    }
}

void tst_Keyboard::f10OpensTheMenuBar()
{
    UiFixture f;
    showActive(&f.window);
    QVERIFY(!f.window.menuBarShown());
    QTest::keyClick(&f.window, Qt::Key_F10);
    QVERIFY(f.window.menuBarShown());
    QTRY_VERIFY(f.window.mnuFichier->isVisible());
    // The bar must also hold the File menu as its active action, or the Right key sent below would
    // have no neighbour to move to.
    QCOMPARE(f.window.menuBar->activeAction(), f.window.mnuFichier->menuAction());
    // The client area keeps its size below the bar.
    QCOMPARE(f.window.height() * 15, f.window.NormalHeight() + f.window.MenuBarHeight());
    // Right moves to Help; Escape closes the menu, a second Escape leaves the bar, which goes.
    QTest::keyClick(f.window.mnuFichier, Qt::Key_Right);
    QTRY_VERIFY(f.window.mnuAide->isVisible());
    // Each Escape goes to the widget that holds the keyboard at that moment: first the open menu,
    // then the bar.
    QTest::keyClick(f.window.mnuAide, Qt::Key_Escape);
    QTRY_VERIFY(!f.window.mnuAide->isVisible());
    QTest::keyClick(f.window.menuBar, Qt::Key_Escape);
    QTRY_VERIFY(!f.window.menuBarShown());
    QCOMPARE(f.window.height(), 88);
}

void tst_Keyboard::altAloneOpensTheMenuBar()
{
    UiFixture f;
    showActive(&f.window);
    // Press and release are sent separately because the gesture is Alt going down and up with
    // nothing between. The release carries no modifier, as Alt is no longer held by then.
    QTest::keyPress(f.window.cmdAbout, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(f.window.cmdAbout, Qt::Key_Alt, Qt::NoModifier);
    QVERIFY(f.window.menuBarShown());
    QTRY_VERIFY(f.window.mnuFichier->isVisible());
    QTest::keyClick(f.window.mnuFichier, Qt::Key_Escape);
    QTest::keyClick(f.window.menuBar, Qt::Key_Escape);
    QTRY_VERIFY(!f.window.menuBarShown());
    // Alt used with another key is not Alt alone.
    QTest::keyPress(f.window.cmdAbout, Qt::Key_Alt, Qt::AltModifier);
    // The X between press and release makes this a combination, so the release that follows must
    // leave the bar hidden.
    QTest::keyClick(f.window.cmdAbout, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(f.window.cmdAbout, Qt::Key_Alt, Qt::NoModifier);
    QVERIFY(!f.window.menuBarShown());
}

void tst_Keyboard::altLetterOpensThatMenu()
{
    UiFixture f;
    showActive(&f.window);
    // Starts with the bar hidden: the one combination has to show the bar and open the Help menu
    // too.
    QTest::keyClick(f.window.cmdAbout, Qt::Key_H, Qt::AltModifier);
    QVERIFY(f.window.menuBarShown());
    QTRY_VERIFY(f.window.mnuAide->isVisible());
    QTest::keyClick(f.window.mnuAide, Qt::Key_Escape);
    QTest::keyClick(f.window.menuBar, Qt::Key_Escape);
    QTRY_VERIFY(!f.window.menuBarShown());
}

void tst_Keyboard::ctrlQAsksToQuit()
{
    UiFixture f;
    showActive(&f.window);
    ModalAnswerer answers;
    // The answer is queued before the key is sent, because the question is modal and keyClick does
    // not return until it is closed.
    answers.thenPress(QMessageBox::No);
    QTest::keyClick(f.window.cmdAbout, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(answers.seen.size(), 1);
    QVERIFY(answers.seen[0].text.startsWith(QStringLiteral("If you quit")));
    QVERIFY(!f.window.ending());
}

void tst_Keyboard::f1OpensHelp()
{
    UiFixture f;
    int opened = 0;
    // Replaces the opener with a counter, so the test can tell that F1 asked for help exactly
    // once.
    f.window.setHelpOpener([&opened] { ++opened; });
    showActive(&f.window);
    QTest::keyClick(f.window.cmdSetup, Qt::Key_F1);
    QCOMPARE(opened, 1);
}

void tst_Keyboard::tabReachesTheRows()
{
    UiFixture f;
    showActive(&f.window);
    QStringList order;
    // Focus starts on the first row; each turn then records the focused name before pressing Tab,
    // so seven turns give seven names and the place reached by the last Tab is not checked.
    f.window.rows[0]->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 7; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"rowSession", "rowJour", "rowMois", "cmdSetup", "cmdBlackBox",
                                 "cmdPasswd", "cmdAbout"}));
}

void tst_Keyboard::limitBarsSpeakTheShownNumber()
{
    UiFixture f;
    f.addIsp(Isp);
    // 3721 seconds, which the three bars must split into 1 hour, 2 minutes and 1 second.
    f.settings.SetMaxSessionTime(Sup, Isp, 3600 + 2 * 60 + 1);
    frmTimeLimit limits(f.engine, Sup, Isp);
    const std::array<int, 3> shown = {1, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        QScrollBar *bar = limits.rowSession->vsb[i];
        // The label, the numeric accessible value and its text are all compared with the same
        // number, so what is spoken cannot drift from what is seen.
        QCOMPARE(limits.rowSession->lbl[i]->text().toInt(), shown[i]);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(iface && iface->valueInterface());
        QCOMPARE(iface->valueInterface()->currentValue().toInt(), shown[i]);
        QCOMPARE(iface->text(QAccessible::Value), QString::number(shown[i]));
        QCOMPARE(iface->role(), QAccessible::ScrollBar);
    }
    // A screen reader that sets a value sets the number shown.
    QAccessibleInterface *seconds =
        QAccessible::queryAccessibleInterface(limits.rowSession->vsb[2]);
    seconds->valueInterface()->setCurrentValue(42);
    QCOMPARE(limits.rowSession->lbl[2]->text(), QStringLiteral("42"));
    // Seconds stop at 59, so the range told to a screen reader is that of the number shown.
    QCOMPARE(seconds->valueInterface()->maximumValue().toInt(), 59);
}

void tst_Keyboard::scrollBarMovesWithKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("day");
    // The expected days count from a bar that starts at 1: three steps right give 4, and two right
    // then one left give 2.
    QTest::newRow("three to the right")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 4;
    QTest::newRow("right then left") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << 2;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 31;
    QTest::newRow("end then home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 1;
}

void tst_Keyboard::scrollBarMovesWithKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, day);
    UiFixture f;
    f.addIsp(Isp);
    frmResetDate date(f.engine, Isp, QStringLiteral("On which day?"), false);
    showActive(&date);
    // The bar must receive focus by itself when the window opens; the keys then go to whichever
    // widget has focus, as a user's would.
    QTRY_COMPARE(QApplication::focusWidget(), date.hsbDate);
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(date.hsbDate->value(), day);
    QCOMPARE(date.lblDate->text(), QStringLiteral("Date: %1").arg(day));
    // Tab goes on to OK, and Enter there stores the day.
    QTest::keyClick(date.hsbDate, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), date.cmdOK);
    QTest::keyClick(date.cmdOK, Qt::Key_Return);
    QCOMPARE(f.settings.GetResetDate(Isp).value(), day);
}

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
