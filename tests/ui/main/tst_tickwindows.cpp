#include "FastTimer.h"
#include "ModalAnswerer.h"
#include "UiFixture.h"
#include "base/DurationFormat.h"
#include "ui/common/Messages.h"
#include "ui/limits/frmResetDate.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

// The windows the tick opens, answered as a person would while the one-second tick goes on.
class tst_TickWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timingQuestion_data();
    void timingQuestion();
    void billingPromptForNewIsp();
    void billingPromptKeepsCountingAndOpensOnce();
    void billingPromptCannotBeCancelled();
    void billingPromptLeftOpenWithTheRealTimer();
    void linkGoneWhileAskingWithTheRealTimer_data();
    void linkGoneWhileAskingWithTheRealTimer();
    void resetDateLayout();
    void resetDateFollowsBar_data();
    void resetDateFollowsBar();
    void resetDateCancelStoresNothing();
    void newPeriodMessage();
    void outsideNamesShowAsPlainText();
    void problemDoesNotWait_data();
    void problemDoesNotWait();
};

namespace {
const QString Isp = QStringLiteral("Demo ISP");
const QString Sup = QStringLiteral("Supervisor");
} // namespace

void tst_TickWindows::timingQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes times it") << true;
    QTest::newRow("No leaves it untimed") << false;
}

void tst_TickWindows::timingQuestion()
{
    QFETCH(bool, yes);
    UiFixture f;
    f.addIsp(Isp);
    f.settings.SetAskBeforeTiming(1);
    f.probe.up(Isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    int firingsWhileOpen = -1;
    answers.then([&](QWidget *w) {
        // Firings while the question is open do nothing.
        const int before = timer.fired();
        QVERIFY(timer.run(3));
        firingsWhileOpen = timer.fired() - before;
        QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 0);
        qobject_cast<QMessageBox *>(w)->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    const int beeps = SystemBeep::Count();
    QVERIFY(timer.run(1)); // the first firing asks
    QVERIFY(timer.run(2));
    QCOMPARE(firingsWhileOpen, 3);
    QCOMPARE(answers.seen.size(), 1); // asked once for the connection
    QCOMPARE(answers.seen[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("A connection was detected, do you want to time it ?"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Question);
    QVERIFY(SystemBeep::Count() > beeps);
    // Yes times the connection from the tick that saw it: the seconds the question was open
    // count once it is answered (6 firings in all), No counts none.
    QCOMPARE(timer.fired(), 6);
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), yes ? 6 : 0);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), yes ? 1 : 0);
}

void tst_TickWindows::billingPromptForNewIsp()
{
    UiFixture f;
    f.probe.up(Isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *dialog = qobject_cast<frmResetDate *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Billing date"));
        QCOMPARE(dialog->lblBill->text(), Engine::NewIspLabel(Isp));
        QVERIFY(!dialog->cmdCancel->isEnabled());
        QCOMPARE(dialog->lblDate->text(), QStringLiteral("Date: 1"));
        QCOMPARE(f.engine.state().OpenWindowCount, qint16(1));
        dialog->hsbDate->setValue(12);
        dialog->cmdOK->click();
    });
    QVERIFY(timer.run(1));
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(f.isp(&Settings::GetResetDate, Isp), 12);
    QVERIFY(!f.names.IsNewIsp(Isp));
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
    QVERIFY(timer.run(3));
    QCOMPARE(answers.seen.size(), 1); // not asked again
}

void tst_TickWindows::billingPromptKeepsCountingAndOpensOnce()
{
    UiFixture f;
    f.probe.up(Isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        // While the prompt is open the tick counts and stores, and does not open it again.
        QVERIFY(timer.run(4));
        QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 5);
        QCOMPARE(f.window.imgNum[6]->digit(), 5);
        // The line drops meanwhile: the prompt still stores for the ISP it was opened for.
        f.probe.down();
        QVERIFY(timer.run(1));
        static_cast<frmResetDate *>(w)->hsbDate->setValue(20);
        static_cast<frmResetDate *>(w)->cmdOK->click();
    });
    QVERIFY(timer.run(1)); // the first firing opens the prompt
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(f.isp(&Settings::GetResetDate, Isp), 20);
    QVERIFY(!f.names.IsNewIsp(Isp));
    QCOMPARE(f.logLines(Sup, Isp).size(), 1);
}

void tst_TickWindows::billingPromptCannotBeCancelled()
{
    UiFixture f;
    frmResetDate dialog(f.engine, Isp, Engine::NewIspLabel(Isp), false);
    ModalAnswerer answers;
    bool stillOpen = false;
    answers.then([&](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->close());
        stillOpen = w->isVisible();
        static_cast<frmResetDate *>(w)->cmdOK->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(stillOpen);
    QCOMPARE(f.isp(&Settings::GetResetDate, Isp), 1);
}

// The billing-date prompt for a new ISP left open for 12 seconds with the real one-second timer
// running: the connection goes on being timed behind it, and the line that drops meanwhile is
// logged with the seconds it was up, not with the one second counted before the prompt opened.
void tst_TickWindows::billingPromptLeftOpenWithTheRealTimer()
{
    UiFixture f;
    f.clock.followRealTime();
    f.probe.up(Isp);
    // Up from the first firing (about 1 s) until 7.5 s, between two firings.
    QTimer::singleShot(7500, [&] { f.probe.down(); });
    bool promptOpen = false;
    QStringList linesWhileOpen;
    qint32 dayTimeWhileOpen = -1;
    QTimer::singleShot(12000, [&] {
        auto *prompt = qobject_cast<frmResetDate *>(QApplication::activeModalWidget());
        promptOpen = prompt && prompt->isVisible();
        linesWhileOpen = f.logLines(Sup, Isp);
        dayTimeWhileOpen = f.pair(&Settings::GetDayTime, Sup, Isp);
        if (prompt) {
            prompt->hsbDate->setValue(20);
            prompt->cmdOK->click();
        }
    });
    f.window.tmrTimer->start();
    QTest::qWait(13500);
    f.window.tmrTimer->stop();

    QVERIFY(promptOpen);
    QCOMPARE(linesWhileOpen.size(), 1); // the connection ended while the prompt was open
    // About 7 seconds; a loaded machine may fire a little late, never many seconds.
    QVERIFY2(dayTimeWhileOpen >= 5 && dayTimeWhileOpen <= 9,
             qPrintable(QString::number(dayTimeWhileOpen)));
    QCOMPARE(f.logLines(Sup, Isp), linesWhileOpen);
    QVERIFY2(linesWhileOpen.value(0).contains(DurationPhrase(dayTimeWhileOpen)),
             qPrintable(linesWhileOpen.value(0)));
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), dayTimeWhileOpen);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), dayTimeWhileOpen);
    QCOMPARE(f.isp(&Settings::GetResetDate, Isp), 20);
    QVERIFY(!f.names.IsNewIsp(Isp));
}

// The login at connection (or the timing question) waits with the real timer running; the link
// goes: the next firing closes the window without an answer, nothing is logged, charged or
// counted, and no message comes ("(login timeout)" never does).
void tst_TickWindows::linkGoneWhileAskingWithTheRealTimer_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("the login") << "frmSwitchUser";
    QTest::newRow("the timing question") << "QMessageBox";
}

void tst_TickWindows::linkGoneWhileAskingWithTheRealTimer()
{
    QFETCH(QString, window);
    UiFixture f;
    f.clock.followRealTime();
    f.addIsp(Isp);
    if (window == QLatin1String("frmSwitchUser"))
        f.addUser(QStringLiteral("alice"));
    else
        f.settings.SetAskBeforeTiming(1);
    f.settings.SetDayNbConnect(Sup, Isp, 2);
    f.probe.up(Isp);
    ModalAnswerer answers;
    QPointer<QWidget> login;
    answers.then([&](QWidget *w) { login = w; }); // seen, left unanswered
    QTimer::singleShot(3500, [&] { f.probe.down(); });
    // Closed by a firing that followed the link, long before its 30-second time-out.
    bool openAfterTheDrop = true;
    QTimer::singleShot(5500, [&] { openAfterTheDrop = login && login->isVisible(); });
    f.window.tmrTimer->start();
    QTest::qWait(6000);
    f.window.tmrTimer->stop();

    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].className, window);
    QVERIFY(!openAfterTheDrop);
    QCOMPARE(f.probe.hangUps(), 0);
    QVERIFY(f.logLines(Sup, Isp).isEmpty());
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, Sup, Isp), 2);
    QCOMPARE(f.pair(&Settings::GetDayTime, Sup, Isp), 0);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, Isp), 0);
    QVERIFY(f.window.cmdSetup->isEnabled());
}

void tst_TickWindows::resetDateLayout()
{
    UiFixture f;
    frmResetDate dialog(f.engine, Isp, QStringLiteral("question"), true);
    QCOMPARE(dialog.size(), QSize(304, 121));
    QCOMPARE(dialog.hsbDate->minimum(), 1);
    QCOMPARE(dialog.hsbDate->maximum(), 31);
    QCOMPARE(dialog.hsbDate->singleStep(), 1);
    QCOMPARE(dialog.hsbDate->value(), 1);
    QCOMPARE(dialog.hsbDate->mapTo(&dialog, QPoint(0, 0)), QPoint(87, 63));
    QCOMPARE(dialog.hsbDate->size(), QSize(79, 16));
    QCOMPARE(dialog.cmdOK->mapTo(&dialog, QPoint(0, 0)), QPoint(9, 93));
    QCOMPARE(dialog.cmdCancel->mapTo(&dialog, QPoint(0, 0)), QPoint(207, 93));
    QCOMPARE(dialog.cmdOK->text(), QStringLiteral("&Ok"));
    QCOMPARE(dialog.cmdCancel->text(), QStringLiteral("&Cancel"));
    QVERIFY(dialog.cmdOK->isDefault());
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(1));
}

void tst_TickWindows::resetDateFollowsBar_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("untouched keeps the stored day") << "none" << 9;
    QTest::newRow("arrow button steps by one") << "step" << 10;
    QTest::newRow("set to 15") << "15" << 15;
    QTest::newRow("end key goes to 31") << "end" << 31;
}

void tst_TickWindows::resetDateFollowsBar()
{
    QFETCH(QString, how);
    QFETCH(int, expected);
    UiFixture f;
    f.settings.SetResetDate(Isp, 9); // the bar starts at the stored day
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *dialog = static_cast<frmResetDate *>(w);
        QCOMPARE(dialog->lblDate->text(), QStringLiteral("Date: 9"));
        if (how == QLatin1String("step"))
            dialog->hsbDate->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (how == QLatin1String("end"))
            QTest::keyClick(dialog->hsbDate, Qt::Key_End);
        else if (how != QLatin1String("none"))
            dialog->hsbDate->setSliderPosition(how.toInt()); // as a drag of the thumb does
        QCOMPARE(dialog->lblDate->text(), QStringLiteral("Date: %1").arg(expected));
        dialog->cmdOK->click();
    });
    frmResetDate dialog(f.engine, Isp, QStringLiteral("Select the date"), true);
    dialog.exec();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(f.isp(&Settings::GetResetDate, Isp), expected);
}

void tst_TickWindows::resetDateCancelStoresNothing()
{
    UiFixture f;
    f.settings.SetResetDate(Isp, 9);
    for (const char *how : {"button", "escape"}) {
        ModalAnswerer answers;
        answers.then([how](QWidget *w) {
            auto *dialog = static_cast<frmResetDate *>(w);
            dialog->hsbDate->setValue(25);
            if (qstrcmp(how, "button") == 0)
                dialog->cmdCancel->click();
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        frmResetDate dialog(f.engine, Isp, QStringLiteral("Select the date"), true);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(f.isp(&Settings::GetResetDate, Isp), 9);
    }
}

// The billing day comes at midnight, with the main window's timer running: the message opens
// once, and the tick goes on after it is closed.
void tst_TickWindows::newPeriodMessage()
{
    UiFixture f(QDateTime(QDate(2026, 5, 31), QTime(23, 59, 58)));
    f.addIsp(Isp, 1);
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    const int beeps = SystemBeep::Count();
    QVERIFY(timer.run(2)); // 23:59:59, then midnight
    QVERIFY(timer.run(3));
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Information);
    QCOMPARE(answers.seen[0].text, Engine::NewPeriodText(Isp));
    QCOMPARE(SystemBeep::Count(), beeps + 1);
}

// An ISP named with markup is shown as the characters it has, in the prompt and the message.
void tst_TickWindows::outsideNamesShowAsPlainText()
{
    UiFixture f;
    const QString isp = QStringLiteral("<b>Bold</b> &amp; <i>co</i>");
    f.probe.up(isp);
    FastTimer timer(f.window.tmrTimer, f.clock);
    QString shownLabel;
    Qt::TextFormat labelFormat = Qt::AutoText;
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *dialog = static_cast<frmResetDate *>(w);
        shownLabel = dialog->lblBill->text();
        labelFormat = dialog->lblBill->textFormat();
        dialog->cmdOK->click();
    });
    QVERIFY(timer.run(1));
    QCOMPARE(shownLabel, Engine::NewIspLabel(isp));
    QCOMPARE(labelFormat, Qt::PlainText);

    Qt::TextFormat boxFormat = Qt::AutoText;
    answers.then([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        boxFormat = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    f.window.ShowNewPeriodMessage(Engine::NewPeriodText(isp));
    QCOMPARE(boxFormat, Qt::PlainText);
}

// Without a notification area a problem comes as a box that does not wait: the call returns
// at once and the box stays open beside the program.
void tst_TickWindows::problemDoesNotWait_data()
{
    QTest::addColumn<bool>("iconMade");
    QTest::newRow("no icon") << false;
    // The icon waits for a notification area that may come later; until then, no balloon.
    QTest::newRow("icon made, no notification area yet") << true;
}

void tst_TickWindows::problemDoesNotWait()
{
    QFETCH(bool, iconMade);
    UiFixture f;
    if (iconMade) {
        f.window.setTrayAvailable(false);
        f.window.AddTrayIcon(f.window.windowTitle());
    }
    const QString text = QStringLiteral("Couldn't write a line of <Ann>'s Black box.");
    f.window.ShowProblem(EngineWindows::Problem::BlackBoxLine, text);
    QMessageBox *shown = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(top);
            box && box->isVisible() && box->text() == text)
            shown = box;
    }
    QVERIFY(shown);
    QVERIFY(!shown->isModal());
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    QCOMPARE(shown->icon(), QMessageBox::Warning);
    shown->close();
}

QTEST_MAIN(tst_TickWindows)
#include "tst_tickwindows.moc"
