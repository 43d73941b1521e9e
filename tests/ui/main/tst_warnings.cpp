/*
 * Checks the warning windows that open when a session, day or month limit on time or volume is
 * reached. Each test builds its own UiFixture, so settings, engine state and open windows start
 * afresh. Most tests call ShowWarning directly and look at the window it opens; the last two set a
 * limit, bring the line up and let ticks reach it, which also brings in the hang-up. The engine's
 * OpenWindowCount has to follow the windows shown and released. A closed window is deleted a
 * little later, so tests that close one hold it in a QPointer and wait with QTRY_VERIFY.
 */
#include "UiFixture.h"
#include "engine/LimitNotices.h"
#include "ui/common/Messages.h"
#include "ui/main/frmWarning.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using Warning = EngineWindows::Warning;
// Makes the enum a metatype, which QTest uses to carry it through addColumn and QFETCH.
Q_DECLARE_METATYPE(EngineWindows::Warning)

class tst_Warnings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadShowsText_data();
    void loadShowsText();
    void emptyTextWhenNoneStored();
    void showingAgainOnlyRaises();
    void reopenedAfterOkIsNew();
    void blinkSequence();
    void escape_data();
    void escape();
    void windowManagerCloseIgnored();
    void beepOnActivation();
    void topmostWithoutFocus();
    void threeTogether();
    void limitOnTickOpensWarning();
    void dayLimitHoldsForARedial();
};

void tst_Warnings::loadShowsText_data()
{
    // The second column is the objectName the window must have for that limit, so a mix-up between
    // two kinds fails even where their captions agree.
    QTest::addColumn<Warning>("which");
    QTest::addColumn<QString>("name");
    QTest::newRow("session") << Warning::Session << "frmSession";
    QTest::newRow("day") << Warning::Day << "frmJour";
    QTest::newRow("month") << Warning::Month << "frmMois";
    QTest::newRow("day's volume") << Warning::DayVolume << "frmJourVolume";
    QTest::newRow("period's volume") << Warning::MonthVolume << "frmMoisVolume";
}

void tst_Warnings::loadShowsText()
{
    QFETCH(Warning, which);
    QFETCH(QString, name);
    UiFixture f;
    // Three different texts, stored before the window is shown, so a window that read another
    // limit's setting would fail the comparison below.
    f.settings.SetSessionWarning(QStringLiteral("session text"));
    f.settings.SetDayWarning(QStringLiteral("day text"));
    f.settings.SetBillingPeriodWarning(QStringLiteral("month text"));
    // The line is up so that a hang-up could happen at all: with no tick run, a count of 0 then
    // shows that ShowWarning by itself leaves the connection alone.
    f.probe.up(QStringLiteral("Demo ISP"));
    f.window.ShowWarning(which);
    frmWarning *w = f.window.openWarning(which);
    QVERIFY(w);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), QStringLiteral("Warning"));
    // The tick that shows a warning hangs up; the window itself only warns.
    QCOMPARE(f.probe.hangUps(), 0);
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(1));
    // The volume limits' windows have texts of their own, not the Supervisor's.
    const QString expected = which == Warning::Session ? QStringLiteral("session text")
                             : which == Warning::Day   ? QStringLiteral("day text")
                             : which == Warning::Month ? QStringLiteral("month text")
                             : which == Warning::DayVolume
                                 ? QStringLiteral("The data volume limit for today has been "
                                                  "reached")
                                 : QStringLiteral("The data volume limit for this billing "
                                                  "period has been reached");
    QCOMPARE(w->lblMsg->text(), expected);
    QVERIFY(w->cmdOK->isDefault());
    QVERIFY(w->tmrBlink->isActive());
    QCOMPARE(w->tmrBlink->interval(), 150);
}

void tst_Warnings::emptyTextWhenNoneStored()
{
    UiFixture f;
    // The two volume limits are left out because their windows have a built-in text even when
    // nothing is stored.
    for (Warning which : {Warning::Session, Warning::Day, Warning::Month}) {
        f.window.ShowWarning(which);
        QCOMPARE(f.window.openWarning(which)->lblMsg->text(), QString());
    }
}

void tst_Warnings::showingAgainOnlyRaises()
{
    UiFixture f;
    f.window.ShowWarning(Warning::Session);
    frmWarning *first = f.window.openWarning(Warning::Session);
    // Moves the count away from its starting value. A second window, or a blink started over,
    // would read 0 below instead of 5.
    for (int i = 0; i < 5; ++i)
        first->blink();
    f.window.ShowWarning(Warning::Session);
    QCOMPARE(f.window.openWarning(Warning::Session), first);
    QCOMPARE(first->blinkCount(), 5);
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(1));
}

void tst_Warnings::reopenedAfterOkIsNew()
{
    UiFixture f;
    f.window.ShowWarning(Warning::Month);
    QPointer<frmWarning> first = f.window.openWarning(Warning::Month);
    // The 21st firing stops the timer, so the old window ends with a count of 20 and an idle
    // timer. The new one must show 0 and a running timer, which a reused window could not.
    for (int i = 0; i < 21; ++i)
        first->blink();
    first->cmdOK->click();
    QTRY_VERIFY(first.isNull()); // released on OK
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
    f.window.ShowWarning(Warning::Month);
    frmWarning *second = f.window.openWarning(Warning::Month);
    QVERIFY(second);
    QCOMPARE(second->blinkCount(), 0);
    QVERIFY(second->tmrBlink->isActive());
}

void tst_Warnings::blinkSequence()
{
    UiFixture f;
    f.window.ShowWarning(Warning::Day);
    frmWarning *w = f.window.openWarning(Warning::Day);
    QStringList captions;
    // The firings are made by hand and the loop runs no event loop, so the real 150 ms timer adds
    // none of its own. Calls 1, 3, 5 and so on blank the caption and calls 2, 4, 6 bring it back;
    // index 0 in the list is the first call, hence even indexes are blank.
    for (int i = 0; i < 20; ++i) {
        w->blink();
        captions << w->windowTitle();
    }
    for (int i = 0; i < 20; ++i)
        QCOMPARE(captions[i], i % 2 == 0 ? QStringLiteral(" ") : QStringLiteral("Warning"));
    QVERIFY(w->tmrBlink->isActive());
    w->blink(); // the 21st firing stops it, on "Warning"
    QVERIFY(!w->tmrBlink->isActive());
    QCOMPARE(w->windowTitle(), QStringLiteral("Warning"));
    QCOMPARE(w->blinkCount(), 20);
}

void tst_Warnings::escape_data()
{
    QTest::addColumn<Warning>("which");
    QTest::addColumn<bool>("closes");
    // Escape dismisses the session and day windows, for time and volume alike, while the two month
    // windows stay until OK.
    QTest::newRow("session") << Warning::Session << true;
    QTest::newRow("day") << Warning::Day << true;
    QTest::newRow("month") << Warning::Month << false;
    QTest::newRow("day's volume") << Warning::DayVolume << true;
    QTest::newRow("period's volume") << Warning::MonthVolume << false;
}

void tst_Warnings::escape()
{
    QFETCH(Warning, which);
    QFETCH(bool, closes);
    UiFixture f;
    f.window.ShowWarning(which);
    QPointer<frmWarning> w = f.window.openWarning(which);
    QTest::keyClick(w.data(), Qt::Key_Escape);
    if (closes) {
        QTRY_VERIFY(w.isNull());
        QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
    } else {
        QCoreApplication::processEvents();
        // The pointer alone would not show a window that was hidden but not yet deleted, so
        // visibility and the open count are checked too.
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(f.engine.state().OpenWindowCount, qint16(1));
    }
}

void tst_Warnings::windowManagerCloseIgnored()
{
    UiFixture f;
    for (Warning which : {Warning::Session, Warning::Day, Warning::Month}) {
        f.window.ShowWarning(which);
        frmWarning *w = f.window.openWarning(which);
        // QWidget::close returns false when the window refuses the close event. The windows stay
        // open from one pass to the next, which is why the count ends at 3.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(3));
}

void tst_Warnings::beepOnActivation()
{
    UiFixture f;
    f.window.ShowWarning(Warning::Session);
    frmWarning *w = f.window.openWarning(Warning::Session);
    // The counter is static and may already have moved, so only the difference is compared.
    const int before = SystemBeep::Count();
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers at once and does not take the event over, so the same stack object can be
    // sent twice. The second beep shows that every activation sounds, not just the first.
    QApplication::sendEvent(w, &activate);
    QCOMPARE(SystemBeep::Count(), before + 1);
    QApplication::sendEvent(w, &activate);
    QCOMPARE(SystemBeep::Count(), before + 2);
}

void tst_Warnings::topmostWithoutFocus()
{
    UiFixture f;
    f.window.ShowWarning(Warning::Day);
    frmWarning *w = f.window.openWarning(Warning::Day);
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!w->isModal());
    QVERIFY(w->isVisible());
}

void tst_Warnings::threeTogether()
{
    UiFixture f;
    f.window.ShowWarning(Warning::Session);
    f.window.ShowWarning(Warning::Day);
    f.window.ShowWarning(Warning::Month);
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(3));
    // All three the same size and centred: they lie on top of each other.
    QCOMPARE(f.window.openWarning(Warning::Session)->geometry(),
             f.window.openWarning(Warning::Month)->geometry());
}

void tst_Warnings::limitOnTickOpensWarning()
{
    UiFixture f;
    f.addIsp(QStringLiteral("Demo ISP"));
    f.settings.SetMaxSessionTime(QStringLiteral("Supervisor"), QStringLiteral("Demo ISP"), 3);
    f.probe.up(QStringLiteral("Demo ISP"));
    f.probe.refuseHangUp(true); // the line stays up: the tick keeps showing the same window
    f.ticks(5);
    QPointer<frmWarning> w = f.window.openWarning(EngineWindows::Warning::Session);
    QVERIFY(w);
    // The hang-up is tried on every tick over the limit (the 3rd, 4th and 5th seconds); the
    // refusal is told once for the connection, in a box beside the warning that does not wait.
    QCOMPARE(f.probe.hangUps(), 3);
    // Counts only visible, non-modal boxes with the refusal's wording, so the warning window and
    // other boxes do not disturb the result.
    const auto refusalBoxes = [] {
        int n = 0;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (box && box->isVisible() && !box->isModal() &&
                box->text().startsWith(QStringLiteral("Quorvel could not hang up Demo ISP")) &&
                box->text().contains(QStringLiteral("Hang up by hand")))
                ++n;
        }
        return n;
    };
    QCOMPARE(refusalBoxes(), 1);
    w->cmdOK->click();
    QTRY_VERIFY(w.isNull());
    // The line is still up and over its limit, so one more tick opens the session window again and
    // makes the fourth try. The refusal box stays at one, since the connection is the same.
    f.ticks(1);
    QVERIFY(f.window.openWarning(EngineWindows::Warning::Session));
    QCOMPARE(f.probe.hangUps(), 4);
    QCOMPARE(refusalBoxes(), 1);
    // Once the system lets it go, the line is down at the next try.
    f.probe.refuseHangUp(false);
    // The first of these ticks makes the fifth try, which succeeds; the second finds the line down
    // and tries nothing, so the total stays 5.
    f.ticks(2);
    QVERIFY(!f.probe.isUp());
    QCOMPARE(f.probe.hangUps(), 5);
}

// A day limit reached, its warning OK'd, and the line dialled again the same day: the redial is
// hung up at its first tick, and a box that does not wait says which limit cut it.
void tst_Warnings::dayLimitHoldsForARedial()
{
    UiFixture f;
    // Without a tray the message comes as a box, which the test can find among the top-level
    // widgets.
    f.window.setTrayAvailable(false);
    const QString isp = QStringLiteral("Demo ISP");
    f.addIsp(isp);
    // 0 turns off the notice before a limit. A limit of 3 seconds lies inside the default lead of
    // five minutes, so that notice would otherwise come as well.
    f.settings.SetLimitNoticeMinutes(0);
    f.settings.SetDayWarning(QStringLiteral("day text"));
    f.settings.SetMaxDayTime(QStringLiteral("Supervisor"), isp, 3);
    f.probe.up(isp);
    // The third tick reaches the limit and hangs up; the fourth finds no line and adds nothing,
    // leaving the day's time at 3.
    f.ticks(4);
    QPointer<frmWarning> w = f.window.openWarning(Warning::Day);
    QVERIFY(w);
    QVERIFY(!f.probe.isUp());
    w->cmdOK->click();
    QTRY_VERIFY(w.isNull());

    const auto reachedBoxes = [] {
        QList<QMessageBox *> boxes;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (box && box->isVisible() && !box->isModal() &&
                box->text() == LimitNotices::ReachedText(Warning::Day))
                boxes << box;
        }
        return boxes;
    };
    QVERIFY(reachedBoxes().isEmpty()); // the first cut had its warning window
    f.probe.up(isp);
    // This tick counts one second, taking the day from 3 to 4, and then cuts the line: the second
    // hang-up in all, one for each connection.
    f.ticks(1);
    QVERIFY(!f.probe.isUp());
    QCOMPARE(f.probe.hangUps(), 2);
    QVERIFY(!f.window.openWarning(Warning::Day)); // the window comes once a day
    const QList<QMessageBox *> boxes = reachedBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0]->windowTitle(), QStringLiteral("Quorvel: limit reached"));
    QCOMPARE(f.settings.GetDayTime(QStringLiteral("Supervisor"), isp), std::optional<qint32>(4));
    boxes[0]->close();
}

QTEST_MAIN(tst_Warnings)
#include "tst_warnings.moc"
