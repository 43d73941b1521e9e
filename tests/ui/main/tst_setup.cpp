/*
 * Drives the Setup dialog through its real widgets and checks what reaches the settings store, the
 * engine state and the main window. Each test builds a fresh UiFixture, puts users, ISPs or
 * options into it, opens frmSetup either through the main window's button or directly, clicks, and
 * then reads the results back. Clicks that open a modal window block until it closes, so a
 * ModalAnswerer has to be given its steps before the click; it runs them in order and records each
 * window in seen. The option tests compare whole snapshots of the Setup section, so that a stray
 * write to another key shows up too.
 */
#include "FastTimer.h"
#include "ModalAnswerer.h"
#include "StoreSnapshot.h"
#include "UiFixture.h"
#include "accounts/Passwords.h"
#include "engine/SetupOptions.h"
#include "ui/accounts/frmAddUser.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/common/Messages.h"
#include "ui/limits/frmAjustement.h"
#include "ui/limits/frmReset.h"
#include "ui/limits/frmResetDate.h"
#include "ui/limits/frmTimeLimit.h"
#include "ui/setup/frmSetup.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Several expected texts spell these two names out, for example "Delete user Ann now ?" and
// "Couldn't save the billing date of Demo ISP.", so changing a name here means changing those
// literals as well.
const QString Ann = QStringLiteral("Ann");
const QString Isp = QStringLiteral("Demo ISP");

// Selects by text, as a user would by clicking the row. A failing check here leaves only this
// helper, not the calling test: the caller runs on with no selection, while the failure is still
// recorded.
void select(QListWidget *list, const QString &name)
{
    const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
    // Exactly one match is wanted. None would make first() below invalid, and two would mean that
    // a refill had listed the name twice.
    QVERIFY2(items.size() == 1, qPrintable(name));
    list->setCurrentItem(items.first());
    QVERIFY(items.first()->isSelected());
}

// Returns the texts from top to bottom as the list shows them, so comparing the result also checks
// the sort order.
QStringList names(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The options of the Setup section only, "key=text" ("<absent>" when never written).
QStringList setupOptions(CoreFixture &f)
{
    QStringList out;
    // The snapshot is taken for a user and an ISP, but only the lines of the Setup section are
    // kept. Window positions and the date of the last run are dropped because they can change
    // without any option being edited.
    for (const QString &line : StoreSnapshot(f.store, SupervisorName, Isp)) {
        if (line.startsWith(QStringLiteral("Setup/")) && !line.contains(QStringLiteral("Pos=")) &&
            !line.contains(QStringLiteral("LastExecDate")))
            out << line.mid(6);
    }
    return out;
}

// Builds an expected snapshot from a real one. The list is taken by value, so the caller's copy
// stays as it was. A key that has no line in the list is not added: the result then equals the
// input, which works here because the snapshot also lists options that were never written.
QStringList withValue(QStringList options, const QString &key, const QString &value)
{
    for (QString &line : options) {
        // The "=" belongs to the comparison, so that a key does not also match a longer key that
        // begins with the same letters.
        if (line.startsWith(key + QLatin1Char('=')))
            line = key + QLatin1Char('=') + value;
    }
    return options;
}

// Focus events are only delivered in an active window, so the tests that check the focus call this
// first. Showing the window is not enough, because activation arrives later through the event
// loop; hence the wait.
void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH. Column names and types must therefore agree between the two.
class tst_Setup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingWithTheSupervisorAlone();
    void openingWithSeveralUsersNeedsThePrompt_data();
    void openingWithSeveralUsersNeedsThePrompt();
    void setupButtonStaysDisabledForAConnectionTimedMeanwhile();
    void layoutAndCaptions();
    void firstOpening();
    void loadShowsTheStoredOptions_data();
    void loadShowsTheStoredOptions();
    void saveAndCancel_data();
    void saveAndCancel();
    void saveLeavesAnUnchosenTooltipAlone();
    void saveAppliesAlwaysOnTopAtOnce();
    void defaultButtons();
    void warningFocusChecks_data();
    void warningFocusChecks();
    void adminSelectionChecks_data();
    void adminSelectionChecks();
    void adminDialogsGetTheSelectedPair();
    void billingDateFromSetup_data();
    void billingDateFromSetup();
    void billingDateWriteFailureIsTold();
    void deleteUser_data();
    void deleteUser();
    void deleteUserThatFailsKeepsTheUserListed();
    void removeIsp_data();
    void removeIsp();
    void addUserRefillsTheList();
    void adminWorkStaysAfterCancel();
    void blackBoxButtonIsDisabledWhileItsWindowIsOpen();
};

// --- opening -------------------------------------------------------------------------------

void tst_Setup::openingWithTheSupervisorAlone()
{
    UiFixture f;
    f.window.show();
    // A caption that the program would not set by itself, so that the comparison after closing
    // proves a refresh and not just an unchanged title.
    f.window.SetCaptionAndTooltip(QStringLiteral("stale"));
    ModalAnswerer answers;
    bool hiddenMeanwhile = false;
    bool disabledMeanwhile = false;
    // Runs while the click on cmdSetup below has not returned yet. It is the only moment at which
    // the hidden window and the disabled button can be observed, so both are copied into locals
    // and checked later.
    answers.then([&](QWidget *w) {
        hiddenMeanwhile = !f.window.isVisible();
        disabledMeanwhile = !f.window.cmdSetup->isEnabled();
        static_cast<frmSetup *>(w)->cmdAnnuler->click();
    });
    f.window.cmdSetup->click();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].objectName, QStringLiteral("frmSetup"));
    QVERIFY(hiddenMeanwhile);
    QVERIFY(disabledMeanwhile);
    QVERIFY(f.window.isVisible());
    QVERIFY(f.window.cmdSetup->isEnabled());
    // The caption and tooltip are refreshed once the dialog has closed.
    QCOMPARE(f.window.windowTitle(), f.engine.state().TooltipText);
    QVERIFY(f.window.windowTitle() != QStringLiteral("stale"));
    // Counts back to zero once the dialog is gone. The cast is there because QCOMPARE wants both
    // sides to have the same type.
    QCOMPARE(f.engine.state().OpenWindowCount, qint16(0));
}

// The "windows" column holds what follows the prompt, written as the test body builds it: the
// object name for a window without text, "title: text" for a message box. An empty list means that
// nothing may follow.
void tst_Setup::openingWithSeveralUsersNeedsThePrompt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("windows"); // what comes up after the prompt
    QTest::newRow("right password opens Setup") << "boss" << false << QStringList{"frmSetup"};
    QTest::newRow("wrong password is told")
        << "nope" << false
        << QStringList{"Setup: Only the Supervisor is allowed to access the setup."};
    QTest::newRow("another user's password is told")
        << "ann-pw" << false
        << QStringList{"Setup: Only the Supervisor is allowed to access the setup."};
    // The right password is typed here as well, so the row shows that Cancel wins over a correct
    // entry.
    QTest::newRow("cancel gives nothing") << "boss" << true << QStringList();
}

// A second user makes the prompt appear. Every row ends with the main window visible and its
// button enabled again, whether Setup was opened, refused or cancelled.
void tst_Setup::openingWithSeveralUsersNeedsThePrompt()
{
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(QStringList, windows);
    UiFixture f;
    f.addUser(Ann);
    // Both passwords are set and differ, so that the row with Ann's password tests a password that
    // is valid for somebody, only not for the Supervisor.
    QVERIFY(SetUserPassword(f.settings, SupervisorName, QStringLiteral("boss")));
    QVERIFY(SetUserPassword(f.settings, Ann, QStringLiteral("ann-pw")));
    f.window.show();
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *prompt = qobject_cast<frmSupervisor *>(w);
        QVERIFY(prompt);
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Setup"));
        prompt->txtPass->setText(typed);
        (cancel ? prompt->cmdCancel : prompt->cmdOK)->click();
    });
    // The second step serves two outcomes: it cancels Setup if that opened, otherwise it presses
    // OK on the refusal. In the Cancel row no second window appears and the step stays unused.
    answers.then([](QWidget *w) {
        if (auto *setup = qobject_cast<frmSetup *>(w))
            setup->cmdAnnuler->click();
        else
            qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    f.window.cmdSetup->click();
    QStringList after;
    // Starts at 1 because entry 0 is the prompt itself, which is checked separately below.
    for (qsizetype i = 1; i < answers.seen.size(); ++i) {
        const ModalAnswerer::Seen &seen = answers.seen[i];
        after << (seen.text.isEmpty() ? seen.objectName
                                      : seen.title + QStringLiteral(": ") + seen.text);
        if (!seen.text.isEmpty())
            QCOMPARE(seen.icon, QMessageBox::Information);
    }
    // value(0) gives an empty record when nothing was seen, so the comparison fails cleanly where
    // an index would run past the end.
    QCOMPARE(answers.seen.value(0).className, QStringLiteral("frmSupervisor"));
    QCOMPARE(after, windows);
    QVERIFY(f.window.isVisible());
    QVERIFY(f.window.cmdSetup->isEnabled());
}

// Closing the dialog normally enables cmdSetup again. If a connection began to be timed in the
// meantime, that must not happen: the button has to stay disabled until the connection has gone
// down and a tick has noticed it.
void tst_Setup::setupButtonStaysDisabledForAConnectionTimedMeanwhile()
{
    UiFixture f;
    f.addIsp(Isp);
    f.window.show();
    FastTimer timer(f.window.tmrTimer, f.clock);
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        // A connection comes up and is timed while the dialog is open.
        f.probe.up(Isp);
        // The main window's timer has to go on working while the modal dialog is open, since it is
        // the ticks that notice the connection. Without them the engine would not be timing yet
        // when the dialog closes.
        QVERIFY(timer.run(2));
        static_cast<frmSetup *>(w)->cmdAnnuler->click();
    });
    f.window.cmdSetup->click();
    QVERIFY(f.engine.state().TimingActive);
    QVERIFY(!f.window.cmdSetup->isEnabled());
    f.probe.down();
    f.ticks(1);
    QVERIFY(f.window.cmdSetup->isEnabled());
}

// --- the options ---------------------------------------------------------------------------

void tst_Setup::layoutAndCaptions()
{
    UiFixture f;
    frmSetup setup(f.engine, &f.window);
    QCOMPARE(setup.windowTitle(), QStringLiteral("Setup"));
    QVERIFY(!setup.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The size is only bounded from below by the client constants, while equal minimum and maximum
    // sizes further down show that the user cannot resize the dialog.
    QVERIFY(setup.width() >= frmSetup::ClientWidth);
    QVERIFY(setup.height() >= frmSetup::ClientHeight);
    QCOMPARE(setup.minimumSize(), setup.maximumSize());
    QCOMPARE(setup.tabSetup->count(), 3);
    QCOMPARE(setup.tabSetup->tabText(0), QStringLiteral("Options"));
    QCOMPARE(setup.tabSetup->tabText(1), QStringLiteral("Admin"));
    QCOMPARE(setup.tabSetup->tabText(2), QStringLiteral("Misc"));
    // The dialog opens on the Admin tab, not on the first one. Tests that need another page have
    // to switch to it themselves, as warningFocusChecks does.
    QCOMPARE(setup.tabSetup->currentIndex(), 1);
    QVERIFY(setup.cmdEnregistrer->isDefault());
    QCOMPARE(setup.cmdEnregistrer->text(), QStringLiteral("Save"));
    QCOMPARE(setup.cmdAnnuler->text(), QStringLiteral("Cancel"));

    // Pairs of object name and caption. Leading blanks and the "&" of the shortcuts are part of
    // the captions and are compared as well, so they must be kept when a caption is edited.
    const QList<std::pair<const char *, const char *>> captions = {
        {"chkBlackBox", " Black boxes: ON"},
        {"cmdVoir", "Check Black boxes"},
        {"optToujours", " Start timers automatically"},
        {"optDemander", " Start timers on demand"},
        {"cmdAddUsr", "&Add user"},
        {"cmdDelete", "&Delete user"},
        {"cmdLimit", "&Set time limit"},
        {"cmdAdjust", "Adjust &time"},
        {"cmdReset", "&Reset time"},
        {"cmdSetBill", "Set &billing date"},
        {"cmdRemISP", "Remove &ISP"},
        {"chkTop", " Main window always on top"},
        {"cmdSDef", "Default"},
        {"cmdDDef", "Default"},
        {"cmdMDef", "Default"},
        {"optTimer0", " Session"},
        {"optTimer1", " Day"},
        {"optTimer2", " Month"},
        {"optTimer3", " None"},
    };
    for (const auto &[name, caption] : captions) {
        // Looked up by object name, which makes these names something the dialog has to keep; the
        // data tables below address its controls in the same way.
        auto *button = setup.findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), QLatin1String(caption));
    }
    QCOMPARE(setup.fraConnections->title(), QStringLiteral(" Black Box: "));
    QCOMPARE(setup.fraCompteurs->title(), QStringLiteral(" When a connection is detected: "));
    QCOMPARE(setup.fraQVL->title(),
             QStringLiteral(" Display which timer in tooltip when minimized ? "));
    // One label carries both headings, set apart by 38 blanks. The position check at the end of
    // this test depends on the same number, so the two have to change together.
    QCOMPARE(setup.lblHeader->text(),
             QStringLiteral("Users:") + QString(38, QLatin1Char(' ')) + QStringLiteral("ISP's:"));
    QCOMPARE(setup.lblSW->text(), QStringLiteral("Session warning:"));
    QCOMPARE(setup.lblDW->text(), QStringLiteral("Day warning:"));
    QCOMPARE(setup.lblMW->text(), QStringLiteral("Month warning:"));
    for (QLineEdit *box : {setup.txtSW, setup.txtDW, setup.txtMW})
        QCOMPARE(box->maxLength(), 75);
    // "ISP's:" stands over the ISP list.
    const int ispWordX = setup.lblHeader->mapTo(&setup, QPoint(0, 0)).x() +
                         setup.lblHeader->fontMetrics().horizontalAdvance(
                             QStringLiteral("Users:") + QString(38, QLatin1Char(' ')));
    QVERIFY(qAbs(setup.lstISP->mapTo(&setup, QPoint(0, 0)).x() - ispWordX) <= 2);
}

// Shows the dialog on a store in which no option was chosen by a user: built-in texts, Black boxes
// on, automatic start and the Session timer. It also checks the sorting of the lists and that
// nothing is selected at first.
void tst_Setup::firstOpening()
{
    UiFixture f;
    // Has to run before the dialog is built, because the dialog reads the stored options in its
    // constructor.
    f.engine.CheckLastRun(QSize(15000, 12000), QSize(3360, 1320));
    f.addUser(QStringLiteral("zoe"));
    f.addUser(QStringLiteral("Bob"));
    f.addIsp(QStringLiteral("Beta"));
    f.addIsp(QStringLiteral("alpha"));
    frmSetup setup(f.engine, &f.window);
    QCOMPARE(setup.txtSW->text(), SetupOptions::BuiltInWarning(SetupOptions::SessionWarning));
    QCOMPARE(setup.txtDW->text(), SetupOptions::BuiltInWarning(SetupOptions::DayWarning));
    QCOMPARE(setup.txtMW->text(), SetupOptions::BuiltInWarning(SetupOptions::MonthWarning));
    // The lines above compare with what SetupOptions returns; these compare with the words
    // themselves, so that a change of the built-in text cannot pass unnoticed.
    QCOMPARE(setup.txtSW->text(),
             QStringLiteral("Warning! You have reached your maximum connect time this session!"));
    QCOMPARE(setup.txtDW->text(),
             QStringLiteral("Warning! You have reached your maximum connect time for today!"));
    QCOMPARE(setup.txtMW->text(),
             QStringLiteral("Warning! You have reached your maximum connect time this month!"));
    QVERIFY(setup.chkBlackBox->isChecked());
    QVERIFY(setup.optToujours->isChecked());
    QVERIFY(!setup.optDemander->isChecked());
    QVERIFY(!setup.chkTop->isChecked());
    QVERIFY(setup.optTimer[0]->isChecked());
    // The names are added out of order and in mixed case. The sort ignores case: a comparison by
    // character code would put "Beta" before "alpha", since capitals come first there.
    QCOMPARE(names(setup.lstUsers), QStringList({"Bob", "Supervisor", "zoe"}));
    QCOMPARE(names(setup.lstISP), QStringList({"alpha", "Beta"}));
    QCOMPARE(setup.selectedUser(), std::nullopt);
    QCOMPARE(setup.selectedIsp(), std::nullopt);
    // The selection is the dialog's own.
    select(setup.lstUsers, QStringLiteral("Bob"));
    select(setup.lstISP, QStringLiteral("Beta"));
    QCOMPARE(setup.selectedUser(), QStringLiteral("Bob"));
    QCOMPARE(setup.selectedIsp(), QStringLiteral("Beta"));
    // Choosing a row for an Admin button must not switch the user or ISP the engine is working
    // with.
    QVERIFY(f.engine.state().CurrentUser != QStringLiteral("Bob"));
    QVERIFY(f.engine.state().CurrentIsp != QStringLiteral("Beta"));
}

// Each row stores one raw value and names the control that must reflect it. Tooltip counts from 1
// while the buttons count from 0, so "2" belongs to optTimer1 and "4" to optTimer3.
void tst_Setup::loadShowsTheStoredOptions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown"); // "checked", "unchecked" or a text
    QTest::newRow("Tooltip 2 selects Day") << "Tooltip"
                                           << "2"
                                           << "optTimer1"
                                           << "checked";
    QTest::newRow("Tooltip 4 selects None") << "Tooltip"
                                            << "4"
                                            << "optTimer3"
                                            << "checked";
    // 0 and 5 lie just outside the range 1 to 4. The neighbouring button must stay unchecked, so
    // the value is not pulled to the nearest valid choice.
    QTest::newRow("Tooltip 0 selects no Session") << "Tooltip"
                                                  << "0"
                                                  << "optTimer0"
                                                  << "unchecked";
    QTest::newRow("Tooltip 5 selects no None") << "Tooltip"
                                               << "5"
                                               << "optTimer3"
                                               << "unchecked";
    QTest::newRow("AskBeforeTiming 1") << "AskBeforeTiming"
                                       << "1"
                                       << "optDemander"
                                       << "checked";
    // Only 1 means on demand; another number counts as automatic. The "Blackbox 2" row below
    // follows the same pattern: a value other than 1 does not count as on.
    QTest::newRow("AskBeforeTiming 2 is automatic") << "AskBeforeTiming"
                                                    << "2"
                                                    << "optToujours"
                                                    << "checked";
    QTest::newRow("AlwaysOnTop 1") << "AlwaysOnTop"
                                   << "1"
                                   << "chkTop"
                                   << "checked";
    QTest::newRow("Blackbox 0") << "Blackbox"
                                << "0"
                                << "chkBlackBox"
                                << "unchecked";
    QTest::newRow("Blackbox 2 shows unchecked") << "Blackbox"
                                                << "2"
                                                << "chkBlackBox"
                                                << "unchecked";
    QTest::newRow("a stored text as it is") << "DayWarning"
                                            << "  Stop now  "
                                            << "txtDW"
                                            << "  Stop now  ";
    // The literal has to be a QStringLiteral because it contains a NUL. Converted from a plain C
    // string, the value would end at that character and the row would test blanks only.
    QTest::newRow("blanks and NULs read as the built-in text")
        << "BillingPeriodWarning" << QStringLiteral("  \u0000 ") << "txtMW"
        << SetupOptions::BuiltInWarning(SetupOptions::MonthWarning);
    QTest::newRow("markup stays text") << "SessionWarning"
                                       << "<b>bold</b>"
                                       << "txtSW"
                                       << "<b>bold</b>";
}

// The value has to be in the store before the dialog is constructed. The controls are read without
// showing the dialog, which is enough because loading is done by then.
void tst_Setup::loadShowsTheStoredOptions()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    UiFixture f;
    // Written as text straight into the store, because several rows need values that no choice in
    // the dialog would produce.
    QVERIFY(f.store.PutValue(QStringLiteral("Setup"), key, stored));
    frmSetup setup(f.engine, &f.window);
    QWidget *widget = setup.findChild<QWidget *>(control);
    QVERIFY(widget);
    // Check boxes and radio buttons are both QAbstractButton, so one branch covers them. What
    // remains in the table are the line edits, whose text is compared as it is.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"),
                 shown);
    else
        QCOMPARE(qobject_cast<QLineEdit *>(widget)->text(), shown);
}

// "change" is the object name of the control to use, apart from two special words: "none" leaves
// the dialog alone and "txtDW empty" clears that box. "key" and "saved" name the single line that
// should differ from a Save without changes.
void tst_Setup::saveAndCancel_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("saved");
    QTest::newRow("nothing changed") << "none"
                                     << "Tooltip"
                                     << "1";
    QTest::newRow("Black box off") << "chkBlackBox"
                                   << "Blackbox"
                                   << "0";
    QTest::newRow("timers on demand") << "optDemander"
                                      << "AskBeforeTiming"
                                      << "1";
    QTest::newRow("always on top") << "chkTop"
                                   << "AlwaysOnTop"
                                   << "1";
    QTest::newRow("tooltip Session to Day") << "optTimer1"
                                            << "Tooltip"
                                            << "2";
    QTest::newRow("tooltip Month") << "optTimer2"
                                   << "Tooltip"
                                   << "3";
    QTest::newRow("tooltip None") << "optTimer3"
                                  << "Tooltip"
                                  << "4";
    // The typed text is fixed in the test body, so these rows must carry exactly the same words.
    QTest::newRow("session text") << "txtSW"
                                  << "SessionWarning"
                                  << "Mind the clock";
    QTest::newRow("day text emptied is stored empty") << "txtDW empty"
                                                      << "DayWarning"
                                                      << "";
    QTest::newRow("month text typed") << "txtMW"
                                      << "BillingPeriodWarning"
                                      << "Mind the clock";
    // Has an effect because the test stores a month text of its own first; the Default button must
    // replace that text with the built-in one.
    QTest::newRow("month Default")
        << "cmdMDef"
        << "BillingPeriodWarning" << SetupOptions::BuiltInWarning(SetupOptions::MonthWarning);
}

// Runs every row twice, once with Save and once with Cancel, each on its own fixture. Save must
// give the loaded options plus the one change; Cancel must leave the section exactly as it was,
// including options that were never written.
void tst_Setup::saveAndCancel()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, saved);
    for (const bool save : {true, false}) {
        UiFixture f;
        // These three options start with known stored values. They are not replaced in "loaded"
        // below, because saving them unchanged gives the same lines.
        f.settings.SetTooltip(1);
        f.settings.SetBlackbox(1);
        f.settings.SetBillingPeriodWarning(QStringLiteral("Stored month text"));
        const QStringList before = setupOptions(f);
        // What Save stores without any change: every option as loaded.
        QStringList loaded = withValue(before, QStringLiteral("AlwaysOnTop"), QStringLiteral("0"));
        loaded = withValue(loaded, QStringLiteral("AskBeforeTiming"), QStringLiteral("0"));
        loaded = withValue(loaded, QStringLiteral("SessionWarning"),
                           SetupOptions::BuiltInWarning(SetupOptions::SessionWarning));
        loaded = withValue(loaded, QStringLiteral("DayWarning"),
                           SetupOptions::BuiltInWarning(SetupOptions::DayWarning));
        // Save also writes these two options, although no row changes them. They end up as 5 and
        // 90, so an expected snapshot without them would not match.
        loaded = withValue(loaded, QStringLiteral("LimitNoticeMinutes"), QStringLiteral("5"));
        loaded = withValue(loaded, QStringLiteral("VolumeNoticePercent"), QStringLiteral("90"));

        frmSetup setup(f.engine, &f.window);
        // Tested before the general "txt" case, which it would match too; findChild would then
        // look for a box named "txtDW empty" and find none.
        if (change == QLatin1String("txtDW empty"))
            setup.txtDW->clear();
        else if (change.startsWith(QLatin1String("txt")))
            setup.findChild<QLineEdit *>(change)->setText(QStringLiteral("Mind the clock"));
        else if (change != QLatin1String("none"))
            setup.findChild<QAbstractButton *>(change)->click();
        (save ? setup.cmdEnregistrer : setup.cmdAnnuler)->click();
        // The dialog is never run with exec(). Accepting or rejecting it still sets the result,
        // which is all that is needed here.
        QCOMPARE(setup.result(), int(save ? QDialog::Accepted : QDialog::Rejected));
        // Compares the complete section. For "optTimer1", for example, the only difference from
        // "loaded" may be "Tooltip=2"; any other changed line fails the row.
        QCOMPARE(setupOptions(f), save ? withValue(loaded, key, saved) : before);
    }
}

// A stored value of 7 matches none of the four radio buttons, so none is checked. Save then has no
// choice to write and must keep the 7, while the other options are stored as usual.
void tst_Setup::saveLeavesAnUnchosenTooltipAlone()
{
    UiFixture f;
    f.settings.SetTooltip(7);
    frmSetup setup(f.engine, &f.window);
    for (QRadioButton *option : setup.optTimer)
        QVERIFY(!option->isChecked());
    setup.cmdEnregistrer->click();
    QCOMPARE(f.store.GetValue(QStringLiteral("Setup"), QStringLiteral("Tooltip"), QString()),
             QStringLiteral("7"));
    // Everything else is written.
    QCOMPARE(f.store.GetValue(QStringLiteral("Setup"), QStringLiteral("AlwaysOnTop"), QString()),
             QStringLiteral("0"));
    QCOMPARE(f.store.GetValue(QStringLiteral("Setup"), QStringLiteral("SessionWarning"), QString()),
             SetupOptions::BuiltInWarning(SetupOptions::SessionWarning));
}

// The window flag has to follow as soon as Save is pressed, without a restart. Both the flag on
// the main window and the stored 1 or 0 are checked.
void tst_Setup::saveAppliesAlwaysOnTopAtOnce()
{
    UiFixture f;
    // On comes first and off second, so the second pass really has something to undo. It also
    // leaves the flag cleared, which the Cancel check after the loop depends on.
    for (const bool onTop : {true, false}) {
        frmSetup setup(f.engine, &f.window);
        setup.chkTop->setChecked(onTop);
        setup.cmdEnregistrer->click();
        QCOMPARE(f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(f.settings.GetAlwaysOnTop(), onTop ? 1 : 0);
    }
    // Cancel applies nothing.
    frmSetup setup(f.engine, &f.window);
    setup.chkTop->setChecked(true);
    setup.cmdAnnuler->click();
    QVERIFY(!f.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Each Default button may touch only the box in its own row. No store is involved: the test works
// on the texts in the dialog alone.
void tst_Setup::defaultButtons()
{
    UiFixture f;
    frmSetup setup(f.engine, &f.window);
    const std::array<std::tuple<QLineEdit *, QPushButton *, SetupOptions::Warning>, 3> rows = {{
        {setup.txtSW, setup.cmdSDef, SetupOptions::SessionWarning},
        {setup.txtDW, setup.cmdDDef, SetupOptions::DayWarning},
        {setup.txtMW, setup.cmdMDef, SetupOptions::MonthWarning},
    }};
    for (const auto &[box, button, which] : rows) {
        // Refills all three boxes before every click, otherwise a built-in text left by the
        // previous pass would look like a box that the current button had changed.
        for (const auto &[other, otherButton, otherWhich] : rows)
            other->setText(QStringLiteral("typed"));
        button->click();
        QCOMPARE(box->text(), SetupOptions::BuiltInWarning(which));
        for (const auto &[other, otherButton, otherWhich] : rows) {
            if (other != box)
                QCOMPARE(other->text(), QStringLiteral("typed"));
        }
    }
}

// Clicking into a box checks the other two in the order session, day, month. Each empty one gives
// a message, and the focus ends on the last one reported. With all three empty and a click into
// day, session and month are reported: two messages, focus on txtMW.
void tst_Setup::warningFocusChecks_data()
{
    QTest::addColumn<QString>("empty");   // the boxes emptied first
    QTest::addColumn<QString>("clicked"); // the box clicked into
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("session empty, into day") << "txtSW"
                                             << "txtDW" << 1 << "txtSW";
    QTest::newRow("month empty, into day") << "txtMW"
                                           << "txtDW" << 1 << "txtMW";
    QTest::newRow("day empty, into session") << "txtDW"
                                             << "txtSW" << 1 << "txtDW";
    QTest::newRow("session empty, into month") << "txtSW"
                                               << "txtMW" << 1 << "txtSW";
    QTest::newRow("day empty, into month") << "txtDW"
                                           << "txtMW" << 1 << "txtDW";
    // The box being entered is left out of the check, since the user is about to fill it.
    QTest::newRow("only the box clicked is empty") << "txtDW"
                                                   << "txtDW" << 0 << "txtDW";
    QTest::newRow("none empty") << ""
                                << "txtMW" << 0 << "txtMW";
    QTest::newRow("day and month empty, into session: both, in order") << "txtDW txtMW"
                                                                       << "txtSW" << 2 << "txtMW";
    QTest::newRow("session and day empty, into month") << "txtSW txtDW"
                                                       << "txtMW" << 2 << "txtDW";
    QTest::newRow("all empty, into day") << "txtSW txtDW txtMW"
                                         << "txtDW" << 2 << "txtMW";
}

// Checks the number of messages, their text and beep, and where the focus ends. The delicate part
// is that a message box takes the focus away and gives it back, which must not be taken for a new
// click into a box.
void tst_Setup::warningFocusChecks()
{
    QFETCH(QString, empty);
    QFETCH(QString, clicked);
    QFETCH(int, messages);
    QFETCH(QString, focusAfter);
    UiFixture f;
    frmSetup setup(f.engine, &f.window);
    // The page with the warning boxes has to be the current one, because a box on a hidden page
    // can take neither the click nor the focus.
    setup.tabSetup->setCurrentIndex(2);
    showActive(&setup);
    // Starts with the focus outside the three warning boxes, so that the mouse click below is what
    // brings it into one of them.
    setup.chkTop->setFocus();
    for (const QString &name : empty.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        setup.findChild<QLineEdit *>(name)->clear();

    ModalAnswerer answers;
    // One step for each expected message. Rows that expect none register none, and a message that
    // came up anyway would show in the size of seen.
    for (int i = 0; i < messages; ++i) {
        answers.then([&setup](QWidget *w) {
            qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
            // As the window manager does once the box is gone: the dialog is active again and
            // its focus widget gets the focus back.
            QApplication::setActiveWindow(&setup);
        });
    }
    // The beep counter keeps running from test to test, so only the difference from this starting
    // value says anything.
    const int beeps = SystemBeep::Count();
    QTest::mouseClick(setup.findChild<QLineEdit *>(clicked), Qt::LeftButton);
    // Waits for the messages instead of comparing at once, as they may come up after the click has
    // returned.
    QTRY_COMPARE(answers.seen.size(), messages);
    // Once the messages are answered, the focus coming back starts no new check.
    QTest::qWait(50);
    QCOMPARE(answers.seen.size(), messages);
    QCOMPARE(SystemBeep::Count(), beeps + messages);
    for (const ModalAnswerer::Seen &seen : answers.seen) {
        QCOMPARE(seen.text,
                 QStringLiteral("You must enter some text or use the default warning text."));
        QCOMPARE(seen.title, QStringLiteral("Error"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
    }
    QTRY_COMPARE(setup.focusWidget()->objectName(), focusAfter);
    // Save still accepts the empty texts.
    setup.cmdEnregistrer->click();
    QCOMPARE(setup.result(), int(QDialog::Accepted));
    // An emptied text is stored as empty and read back as empty; the built-in text does not creep
    // in at this point. A null and an empty QString compare equal, so either would pass.
    if (empty.contains(QStringLiteral("txtDW")))
        QCOMPARE(f.settings.GetDayWarning(), QString());
}

// --- the Admin tab -------------------------------------------------------------------------

void tst_Setup::adminSelectionChecks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("user");
    QTest::addColumn<bool>("isp");
    QTest::addColumn<QString>("message"); // "" when the button goes on
    QTest::addColumn<QString>("focus");   // the list given the focus
    QTest::addColumn<QString>("opens");   // the window it goes on to
    const QString firstUser = QStringLiteral("You must first select a user");
    const QString firstIsp = QStringLiteral("You must first select an ISP");
    QTest::newRow("delete, nothing") << "cmdDelete" << false << false << firstUser << "lstUsers"
                                     << "";
    QTest::newRow("delete, an ISP only") << "cmdDelete" << false << true << firstUser << "lstUsers"
                                         << "";
    QTest::newRow("delete, a user") << "cmdDelete" << true << false << ""
                                    << ""
                                    << "Warning";
    // The limit button words its messages differently from the others ("You must select" without
    // "first"), so the shared texts above are not used in its rows.
    QTest::newRow("limit, nothing") << "cmdLimit" << false << false << "You must select a user"
                                    << "lstUsers"
                                    << "";
    // When both are missing, the user is asked for before the ISP. Adjust and reset follow the
    // same order.
    QTest::newRow("limit, an ISP only: the user first")
        << "cmdLimit" << false << true << "You must select a user"
        << "lstUsers"
        << "";
    QTest::newRow("limit, a user only") << "cmdLimit" << true << false << "You must select an ISP"
                                        << "lstISP"
                                        << "";
    QTest::newRow("limit, both") << "cmdLimit" << true << true << ""
                                 << ""
                                 << "frmTimeLimit";
    QTest::newRow("adjust, nothing") << "cmdAdjust" << false << false << firstUser << "lstUsers"
                                     << "";
    QTest::newRow("adjust, a user only") << "cmdAdjust" << true << false << firstIsp << "lstISP"
                                         << "";
    QTest::newRow("adjust, both") << "cmdAdjust" << true << true << ""
                                  << ""
                                  << "frmAjustement";
    QTest::newRow("reset, an ISP only") << "cmdReset" << false << true << firstUser << "lstUsers"
                                        << "";
    QTest::newRow("reset, a user only") << "cmdReset" << true << false << firstIsp << "lstISP"
                                        << "";
    QTest::newRow("reset, both") << "cmdReset" << true << true << ""
                                 << ""
                                 << "frmReset";
    QTest::newRow("billing date, nothing") << "cmdSetBill" << false << false << firstIsp << "lstISP"
                                           << "";
    QTest::newRow("billing date, a user only")
        << "cmdSetBill" << true << false << firstIsp << "lstISP"
        << "";
    // The billing date belongs to the ISP alone, so a selected ISP is enough and no user is asked
    // for. Removing an ISP works the same way.
    QTest::newRow("billing date, an ISP only") << "cmdSetBill" << false << true << ""
                                               << ""
                                               << "frmResetDate";
    QTest::newRow("remove ISP, nothing") << "cmdRemISP" << false << false << firstIsp << "lstISP"
                                         << "";
    QTest::newRow("remove ISP, a user only") << "cmdRemISP" << true << false << firstIsp << "lstISP"
                                             << "";
    QTest::newRow("remove ISP, an ISP") << "cmdRemISP" << false << true << ""
                                        << ""
                                        << "Remove ISP";
    QTest::newRow("add user needs nothing") << "cmdAddUsr" << false << false << ""
                                            << ""
                                            << "frmAddUser";
    QTest::newRow("Black boxes need nothing") << "cmdVoir" << false << false << ""
                                              << ""
                                              << "frmBlackbox";
}

// Covers both ends of each Admin button: the warning for a missing selection, and the window it
// goes on to when the selection is complete. In both cases dismissing everything must leave the
// store as it was.
void tst_Setup::adminSelectionChecks()
{
    QFETCH(QString, button);
    QFETCH(bool, user);
    QFETCH(bool, isp);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, opens);
    UiFixture f;
    f.addUser(Ann);
    f.addIsp(Isp);
    frmSetup setup(f.engine, &f.window);
    showActive(&setup);
    if (user)
        select(setup.lstUsers, Ann);
    if (isp)
        select(setup.lstISP, Isp);
    // Taken after the dialog has been built and the rows selected, so that only the effect of the
    // button is measured.
    const QStringList before = StoreSnapshot(f.store, Ann, Isp);

    ModalAnswerer answers; // answers nothing: every window is dismissed
    const int beeps = SystemBeep::Count();
    setup.findChild<QPushButton *>(button)->click();
    // Guards the index below: if the click opened nothing at all, the test ends here.
    QVERIFY(!answers.seen.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, message);
        QCOMPARE(answers.seen[0].title, QStringLiteral("Quorvel"));
        QCOMPARE(answers.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(SystemBeep::Count(), beeps + 1);
        // The focus is moved to the list where the choice is missing, and may get there a little
        // after the message has closed, hence the waiting form.
        QTRY_COMPARE(setup.focusWidget()->objectName(), focus);
    } else {
        // Only the first window counts here, because more than one may follow; deleting a user,
        // for example, shows a note before its question. The row may name it by object name or by
        // title, and the message prints both if neither fits.
        const ModalAnswerer::Seen &first = answers.seen[0];
        QVERIFY2(first.objectName == opens || first.title == opens,
                 qPrintable(first.objectName + QLatin1Char('/') + first.title));
    }
    // Dismissed, nothing was stored.
    QCOMPARE(StoreSnapshot(f.store, Ann, Isp), before);
}

// The three dialogs for a user and ISP pair share the base PairDialog, so one loop can ask each of
// them which pair it was given. A second ISP is present, so that handing over the wrong one would
// show.
void tst_Setup::adminDialogsGetTheSelectedPair()
{
    UiFixture f;
    f.addUser(Ann);
    f.addIsp(Isp);
    f.addIsp(QStringLiteral("Other"));
    frmSetup setup(f.engine, &f.window);
    select(setup.lstUsers, Ann);
    select(setup.lstISP, Isp);
    for (QPushButton *button : {setup.cmdLimit, setup.cmdAdjust, setup.cmdReset}) {
        ModalAnswerer answers;
        // Declared inside the loop, so they are empty for each button. If a dialog does not open,
        // or is of another type, they stay empty and the comparisons below fail.
        QString user;
        QString isp;
        answers.then([&](QWidget *w) {
            auto *dialog = qobject_cast<PairDialog *>(w);
            QVERIFY(dialog);
            user = dialog->user();
            isp = dialog->isp();
            dialog->cmdAnnuler->click();
        });
        button->click();
        QCOMPARE(user, Ann);
        QCOMPARE(isp, Isp);
    }
    // The selection stays once a dialog has closed.
    QCOMPARE(setup.selectedUser(), Ann);
    QCOMPARE(setup.selectedIsp(), Isp);
}

void tst_Setup::billingDateFromSetup_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("stored");
    // The ISP is billed from the 20th: the bar opens there, so OK on it untouched keeps the 20th.
    QTest::newRow("OK without moving the bar keeps the stored day") << "ok" << 20;
    QTest::newRow("the bar moved to 15, OK") << "15" << 15;
    // The bar is moved to 25 before Cancel, so keeping the 20th shows that the move was dropped
    // and not that there was nothing to store.
    QTest::newRow("Cancel stores nothing") << "cancel" << 20;
}

// Follows the day from the store to the scroll bar and back. A second ISP with its own day, 9,
// must keep it in every row, which shows that only the selected ISP is written.
void tst_Setup::billingDateFromSetup()
{
    QFETCH(QString, how);
    QFETCH(int, stored);
    UiFixture f;
    f.addIsp(Isp, 20);
    f.addIsp(QStringLiteral("Other"), 9);
    frmSetup setup(f.engine, &f.window);
    select(setup.lstISP, Isp);
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *dialog = qobject_cast<frmResetDate *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->lblBill->text(),
                 QStringLiteral("Select the date when ISP Demo ISP starts billing you."));
        // Plain text keeps an ISP name that contains markup from being rendered as formatting.
        QCOMPARE(dialog->lblBill->textFormat(), Qt::PlainText);
        QVERIFY(dialog->cmdCancel->isEnabled());
        QCOMPARE(dialog->hsbDate->value(), 20);
        QCOMPARE(dialog->lblDate->text(), QStringLiteral("Date: 20"));
        if (how == QLatin1String("cancel")) {
            dialog->hsbDate->setValue(25);
            dialog->cmdCancel->click();
            return;
        }
        // For "ok" the bar stays where it opened; any other word left at this point is the day
        // itself, so "15" becomes 15.
        if (how != QLatin1String("ok"))
            dialog->hsbDate->setValue(how.toInt());
        dialog->cmdOK->click();
    });
    setup.cmdSetBill->click();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(f.isp(&Settings::GetResetDate, Isp), stored);
    QCOMPARE(f.isp(&Settings::GetResetDate, QStringLiteral("Other")), 9);
}

// The store cannot be written when OK is pressed (another program holds its lock): the dialog
// says so and stays open with the day chosen; OK once the store is free again saves it.
void tst_Setup::billingDateWriteFailureIsTold()
{
    UiFixture f;
    f.addIsp(Isp, 20);
    frmSetup setup(f.engine, &f.window);
    select(setup.lstISP, Isp);
    // A second connection to the same settings file plays the other program. It is declared before
    // "hold", so the transaction is always destroyed before the store it belongs to.
    SettingsStore other;
    QVERIFY(other.open(f.dir.path() + QStringLiteral("/settings.sqlite")) ==
            SettingsStore::OpenResult::Opened);
    // Kept behind a pointer so that the transaction can be ended in the middle of the test, from
    // within a step. The write that follows matters: once it is done inside the open transaction,
    // SQLite's write lock is held and the dialog's own write cannot get through.
    auto hold = std::make_unique<SettingsStore::Transaction>(other);
    QVERIFY(
        other.PutValue(QStringLiteral("Elsewhere"), QStringLiteral("Key"), QStringLiteral("1")));

    ModalAnswerer answers;
    // Becomes null by itself if the dialog is deleted, so the comparison in the third step really
    // shows that the same dialog is still there.
    QPointer<frmResetDate> dialog;
    answers.then([&](QWidget *w) {
        dialog = qobject_cast<frmResetDate *>(w);
        QVERIFY(dialog);
        dialog->hsbDate->setValue(5);
        // Clicked from the event loop, so that the answerer can see the box it opens.
        QTimer::singleShot(0, dialog->cmdOK, &QPushButton::click);
    });
    answers.thenPress(QMessageBox::Ok);
    // The third window seen is the first dialog again, once the error box has been closed. The day
    // chosen is still on the bar and the store still holds 20, so the failed attempt has changed
    // nothing.
    answers.then([&](QWidget *w) {
        QCOMPARE(w, dialog.data());
        QCOMPARE(dialog->hsbDate->value(), 5);
        QCOMPARE(f.isp(&Settings::GetResetDate, Isp), 20);
        // Must come before the click, otherwise the second attempt would meet the same lock as the
        // first.
        hold.reset(); // the other program lets go
        dialog->cmdOK->click();
    });
    setup.cmdSetBill->click();
    // Dialog, error box and the dialog once more.
    QCOMPARE(answers.seen.size(), 3);
    QCOMPARE(answers.seen[1].title, QStringLiteral("Error"));
    QCOMPARE(answers.seen[1].icon, QMessageBox::Critical);
    QVERIFY2(answers.seen[1].text.startsWith(
                 QStringLiteral("Couldn't save the billing date of Demo ISP.")),
             qPrintable(answers.seen[1].text));
    QCOMPARE(f.isp(&Settings::GetResetDate, Isp), 5);
}

// The titles tell how far each row gets. The Supervisor is refused in the first box, so its "yes"
// value is never put to use.
void tst_Setup::deleteUser_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("messages"); // the titles, in order
    QTest::addColumn<bool>("removed");
    QTest::newRow("the Supervisor cannot be removed")
        << "Supervisor" << true << QStringList{"Quorvel"} << false;
    QTest::newRow("No removes nothing")
        << "Ann" << false << QStringList{"Warning", "Delete"} << false;
    QTest::newRow("Yes removes the user")
        << "Ann" << true << QStringList{"Warning", "Delete"} << true;
}

// Checks that a deletion takes everything of the user or nothing: list entry, stored user list,
// Black box folder, password and times. Ann's data is checked in every row, so refusing to remove
// the Supervisor must leave her untouched too.
void tst_Setup::deleteUser()
{
    QFETCH(QString, user);
    QFETCH(bool, yes);
    QFETCH(QStringList, messages);
    QFETCH(bool, removed);
    UiFixture f;
    f.addUser(Ann);
    f.addUser(QStringLiteral("bob"));
    f.settings.SetPassword(Ann, QStringLiteral("hash"));
    f.settings.SetDayTime(Ann, Isp, 60);
    frmSetup setup(f.engine, &f.window);
    select(setup.lstUsers, user);
    ModalAnswerer answers;
    // OK goes to the first box, whichever it is; the second answer goes to the question, if it
    // comes up.
    answers.thenPress(QMessageBox::Ok);
    answers.thenPress(yes ? QMessageBox::Yes : QMessageBox::No);
    setup.cmdDelete->click();
    QStringList titles;
    for (const ModalAnswerer::Seen &seen : answers.seen)
        titles << seen.title;
    QCOMPARE(titles, messages);
    if (user == SupervisorName) {
        QCOMPARE(answers.seen[0].text, QStringLiteral("You cannot remove the Supervisor user"));
        QCOMPARE(answers.seen[0].icon, QMessageBox::Warning);
    } else {
        QCOMPARE(answers.seen[0].text,
                 QStringLiteral("Removing a user also removes his Black box. We recommend to "
                                "print it before proceeding."));
        QCOMPARE(answers.seen[0].icon, QMessageBox::Information);
        QCOMPARE(answers.seen[1].text, QStringLiteral("Delete user Ann now ?"));
        QCOMPARE(answers.seen[1].icon, QMessageBox::Question);
    }
    // List, store and folder have to agree, so all of them are compared with the same flag.
    QCOMPARE(names(setup.lstUsers).contains(Ann), !removed);
    QCOMPARE(f.settings.GetUserList().value_or(QString()).contains(Ann), !removed);
    QCOMPARE(QFileInfo::exists(f.blackBox.userFolder(Ann)), !removed);
    QCOMPARE(f.settings.GetPassword(Ann), removed ? QString() : QStringLiteral("hash"));
    QCOMPARE(f.pair(&Settings::GetDayTime, Ann, Isp), removed ? 0 : 60);
    if (removed) {
        // Every name in the stored list is followed by a backslash, including the last one, and
        // the order ignores case: "bob" stands before "Supervisor".
        QCOMPARE(f.settings.GetUserList(), QStringLiteral("bob\\Supervisor\\"));
        QCOMPARE(setup.selectedUser(), std::nullopt);
    }
}

// When the folder cannot be removed, the user must remain complete: still listed, and with the
// password still stored. A half-removed user would otherwise be left in the list without a
// password.
void tst_Setup::deleteUserThatFailsKeepsTheUserListed()
{
    UiFixture f;
    f.addUser(Ann);
    f.settings.SetPassword(Ann, QStringLiteral("hash"));
    QString deep = f.blackBox.userFolder(Ann);
    // Nests 40 folders below the user's own, a depth at which the removal is expected to report an
    // error. The folders have to exist before Delete is clicked.
    for (int level = 0; level < 40; ++level)
        deep += QStringLiteral("/d");
    QVERIFY(QDir().mkpath(deep));
    frmSetup setup(f.engine, &f.window);
    select(setup.lstUsers, Ann);
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenPress(QMessageBox::Yes);
    // The third answer closes the error box that follows the note and the question.
    answers.thenPress(QMessageBox::Ok);
    setup.cmdDelete->click();
    QCOMPARE(answers.seen.size(), 3);
    QCOMPARE(answers.seen[2].title, QStringLiteral("Warning"));
    QCOMPARE(answers.seen[2].icon, QMessageBox::Critical);
    // Only the beginning is compared, because the details after the blank line can vary.
    QVERIFY(answers.seen[2].text.startsWith(QStringLiteral("Couldn't remove user Ann\n\n")));
    QCOMPARE(names(setup.lstUsers), QStringList({"Ann", "Supervisor"}));
    QCOMPARE(f.settings.GetPassword(Ann), QStringLiteral("hash"));
}

void tst_Setup::removeIsp_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No removes nothing") << false;
    QTest::newRow("Yes removes every trace") << true;
}

// "A" and "A.B" share their beginning, so a removal that worked by prefix would take the second
// ISP along with the first. The list, the stored time and the log file are each checked for both
// answers.
void tst_Setup::removeIsp()
{
    QFETCH(bool, yes);
    UiFixture f;
    f.addIsp(QStringLiteral("A"));
    f.addIsp(QStringLiteral("A.B"));
    f.settings.SetDayTime(SupervisorName, QStringLiteral("A"), 60);
    // An empty file is enough, since only its existence is checked. It is closed before the
    // removal because an open file cannot be deleted on some systems.
    QFile log(f.blackBox.currentLogPath(SupervisorName, QStringLiteral("A")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    frmSetup setup(f.engine, &f.window);
    select(setup.lstISP, QStringLiteral("A"));
    ModalAnswerer answers;
    answers.thenPress(yes ? QMessageBox::Yes : QMessageBox::No);
    setup.cmdRemISP->click();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Remove ISP"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Question);
    QCOMPARE(
        answers.seen[0].text,
        QStringLiteral("Removing an ISP deletes all traces of it in Quorvel.\nAre you sure you "
                       "want to remove ISP A ?"));
    QCOMPARE(names(setup.lstISP), yes ? QStringList({"A.B"}) : QStringList({"A", "A.B"}));
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, QStringLiteral("A")), yes ? 0 : 60);
    QCOMPARE(QFileInfo::exists(log.fileName()), !yes);
    // Yes leaves nothing selected, so the next Admin button has to ask for an ISP again; after No
    // the selection is still there.
    QCOMPARE(setup.selectedIsp().has_value(), !yes);
}

// The new user must appear in its sorted place without reopening Setup.
void tst_Setup::addUserRefillsTheList()
{
    UiFixture f;
    frmSetup setup(f.engine, &f.window);
    // Something has to be selected beforehand, or the empty selection after the refill would prove
    // nothing.
    select(setup.lstUsers, SupervisorName);
    ModalAnswerer answers;
    answers.then([](QWidget *w) {
        auto *dialog = qobject_cast<frmAddUser *>(w);
        QVERIFY(dialog);
        dialog->txtName->setText(QStringLiteral("carl"));
        dialog->txtPasswd->setText(QStringLiteral("pw"));
        dialog->txtPasswd2->setText(QStringLiteral("pw"));
        dialog->cmdOk->click();
    });
    setup.cmdAddUsr->click();
    QCOMPARE(names(setup.lstUsers), QStringList({"carl", "Supervisor"}));
    QCOMPARE(setup.selectedUser(), std::nullopt);
    // Created at once: Cancel does not take it back.
    setup.cmdAnnuler->click();
    QVERIFY(f.settings.GetUserList().value_or(QString()).contains(QStringLiteral("carl")));
}

// Puts the two kinds of change side by side in one visit: the options wait for Save, while the
// Admin buttons act at once. After Cancel the unchecked Black box is forgotten and the stored
// value is still 1, but Ann stays deleted.
void tst_Setup::adminWorkStaysAfterCancel()
{
    UiFixture f;
    f.addUser(Ann);
    frmSetup setup(f.engine, &f.window);
    setup.chkBlackBox->setChecked(false);
    select(setup.lstUsers, Ann);
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenPress(QMessageBox::Yes);
    setup.cmdDelete->click();
    setup.cmdAnnuler->click();
    QCOMPARE(f.settings.GetUserList(), QStringLiteral("Supervisor\\"));
    QCOMPARE(f.settings.GetBlackbox(), 1);
}

// The button is disabled while the viewer is open and has to be usable again once the viewer has
// closed, even when it was dismissed.
void tst_Setup::blackBoxButtonIsDisabledWhileItsWindowIsOpen()
{
    UiFixture f;
    frmSetup setup(f.engine, &f.window);
    ModalAnswerer answers;
    bool disabledMeanwhile = false;
    // Filled only if the window really is the viewer. With any other window it stays empty and the
    // comparison at the end fails.
    QString viewingUser;
    answers.then([&](QWidget *w) {
        disabledMeanwhile = !setup.cmdVoir->isEnabled();
        // The viewer itself, for the Supervisor: every user's boxes may be chosen.
        if (auto *viewer = qobject_cast<frmBlackbox *>(w))
            viewingUser = viewer->viewingUser();
        // Closes the window whatever it is, so that the blocked click can return even when the
        // type is wrong.
        static_cast<QDialog *>(w)->done(QDialog::Rejected);
    });
    setup.cmdVoir->click();
    QCOMPARE(answers.seen.size(), 1);
    QVERIFY(disabledMeanwhile);
    QCOMPARE(viewingUser, QStringLiteral("Supervisor"));
    QVERIFY(setup.cmdVoir->isEnabled());
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// moc output for the test class; it has to be included here because the class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_MAIN(tst_Setup)
#include "tst_setup.moc"
