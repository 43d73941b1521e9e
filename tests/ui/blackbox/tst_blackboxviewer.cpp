/*
 * Checks what the log viewer and the statistics window show for given users, ISPs, log files and
 * stored times, and how they react to choices, keys and the clipboard. Each test makes its own
 * CoreFixture, writes logs and counters through it and then builds the window, which fills its
 * lists and labels while it is constructed. Expected rows are worked out by hand from those
 * inputs; the helpers read them back from models and labels, not from the screen. Tests that look
 * at geometry, focus or the clipboard show the window first and wait for it. The engine's
 * OpenWindowCount is the state the two windows share, and it must rise and fall with them.
 */
#include "CoreFixture.h"
#include "ModalAnswerer.h"
#include "blackbox/BlackBoxReader.h"
#include "blackbox/Statistics.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/blackbox/frmMoreStats.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

// The Black box viewer and the statistics window over a real store and real log files.
class tst_BlackBoxViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewerControls();
    void supervisorChoosesAnyUser();
    void otherUserSeesOnlyOwnBoxes();
    // The data slot belongs to the test below it by its name and supplies its rows.
    void listsShowWhatThereIs_data();
    void listsShowWhatThereIs();
    void longLineShownWhole();
    void sizeKeptForTheNextOpening();
    void tabInReadingOrder();
    void rightAfterARotation();
    void lastMonthInFrontAtEveryOpening();
    void statisticsOpensForTheSameViewer();
    void largeLogIsOneModelRowPerLine();
    void chosenLineCopiedAsShown();

    void statisticsBeforeTheFirstRefresh();
    void statisticsOfTwoUsersOnTwoIsps();
    void choosingAnotherIsp();
    void statisticsOfAnotherUser();
};

namespace {
const QString S = SupervisorName;
const QString Ann = QStringLiteral("Ann");
// In lower case, yet expected between Ann and the Supervisor in the sorted lists.
const QString bob = QStringLiteral("bob");
const QString A = QStringLiteral("Alpha");
// The '&' matters: Qt reads a single one in a group box title as the mark of a shortcut key, so
// the statistics window has to double it.
const QString B = QStringLiteral("beta & co");

// Replaces the whole file, and the QFile closes it on return, so a window built next reads all the
// bytes. The folder must exist already, because opening a file does not create it. A failed
// QVERIFY leaves only this helper, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Keeps the order of the box, so that a comparison checks the sorting too.
QStringList comboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// What the user counted today on the ISP.
void countDay(CoreFixture &f, const QString &user, const QString &isp, qint32 seconds,
              qint32 connections)
{
    // Sets the user's own figures only. The ISP's day total is stored apart, with SetTotalDayTime,
    // and a test that needs it sets it itself.
    f.settings.SetDayTime(user, isp, seconds);
    f.settings.SetDayNbConnect(user, isp, connections);
}

// The time, number and average that three labels from `first` show.
template <typename Labels> QStringList figureTexts(const Labels &labels, int first)
{
    // A template, so that one helper serves each of the label groups. `first` must leave two more
    // labels after it: with the 24 labels of lblUStat the last valid start is 21.
    return QStringList{labels[size_t(first)]->text(), labels[size_t(first + 1)]->text(),
                       labels[size_t(first + 2)]->text()};
}

// Reads the display text from the model, so rows scrolled out of sight, or on the tab that is not
// in front, are included.
QStringList shownLines(const QListView *view)
{
    QStringList lines;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data().toString();
    return lines;
}

// Ann and bob (and the Supervisor) on Alpha and "beta & co", each with a box of their own.
void twoUsersTwoIsps(CoreFixture &f)
{
    f.addUser(bob); // listed before Ann: the lists sort them
    f.addUser(Ann);
    f.addIsp(B);
    f.addIsp(A);
    for (const QString &user : {S, Ann, bob}) {
        for (const QString &isp : {A, B}) {
            // The space before the line end is part of the line and must still be there in the
            // expected rows; only the line end is removed.
            const QByteArray line = QStringLiteral("- %1 on %2 \r\n").arg(user, isp).toUtf8();
            writeFile(f.blackBox.currentLogPath(user, isp), line);
            writeFile(f.blackBox.previousLogPath(user, isp), "- last " + line);
            // The time follows from the lengths of the names: Ann on Alpha has 3 * 100 + 5 = 305
            // seconds, shown as 000:05:05, and bob on "beta & co" has 3 * 100 + 9 = 309, shown as
            // 000:05:09. Ann and bob have equally long names and so equal totals; it is the log
            // line that tells their boxes apart.
            f.settings.SetBillingPeriodTime(user, isp, int(user.size() * 100 + isp.size()));
            f.settings.SetLastBillingPeriodTime(user, isp, 1);
        }
    }
}
} // namespace

void tst_BlackBoxViewer::viewerControls()
{
    CoreFixture f;
    f.addIsp(A);
    // Taken before the window exists. The inner block makes sure the window is destroyed before
    // the count is compared again at the end.
    const qint16 before = f.engine.state().OpenWindowCount;
    {
        frmBlackbox w(f.engine, S);
        QCOMPARE(f.engine.state().OpenWindowCount, before + 1);
        QCOMPARE(w.windowTitle(), QStringLiteral("Black box"));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // At least the designed size and not exactly that, because the font may need more room.
        QVERIFY(w.width() >= frmBlackbox::Width && w.height() >= frmBlackbox::Height);
        // The designed size is the least; the person may make it larger.
        QCOMPARE(w.width(), w.minimumWidth());
        QVERIFY(w.maximumWidth() > w.width());
        QCOMPARE(w.lblNote->text(),
                 QStringLiteral(
                     "Note: An * means that Quorvel has been stopped during this connection."));
        QCOMPARE(w.lblNoteSuite->text(), QStringLiteral("The connection time is probably higher."));
        QCOMPARE(w.lblUser->text(), QStringLiteral("&User:"));
        QCOMPARE(w.lblISP->text(), QStringLiteral("&ISP:"));
        QCOMPARE(w.tabBBox->count(), 2);
        QCOMPARE(w.tabBBox->tabText(0), QStringLiteral("Current month"));
        QCOMPARE(w.tabBBox->tabText(1), QStringLiteral("Last month"));
        // The window opens on the last month, although the current month is the first tab.
        QCOMPARE(w.tabBBox->currentIndex(), frmBlackbox::LastMonthTab);
        for (QLabel *header : {w.lblHeader, w.lblHeader2}) {
            QCOMPARE(header->text(), QStringLiteral("  Date         Start       End      Length"));
            QVERIFY(header->font().bold());
        }
        QCOMPARE(w.cmdOK->text(), QStringLiteral("OK"));
        QVERIFY(w.cmdOK->isDefault());
        QCOMPARE(w.cmdMoreStat->text(), QStringLiteral("&Statistics"));
        QCOMPARE(w.cmdPrint->text(), QStringLiteral("&Print"));
        // Every control is found under its own name.
        for (const char *name :
             {"lblNote", "lblNoteSuite", "lblUser", "lstUser", "lblISP", "lstISP", "tabBBox",
              "lblHeader", "lstLog", "lblHeader2", "lstLog2", "cmdOK", "cmdMoreStat", "cmdPrint"})
            QVERIFY2(w.findChild<QWidget *>(QLatin1String(name)), name);
        // Escape closes, as OK does.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The key goes to the window itself and not to one of its controls, so it is the window's
        // own handling of Escape that is checked.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(f.engine.state().OpenWindowCount, before);
}

// The Supervisor as viewer: the user list is enabled, and each choice in either list reloads both
// logs.
void tst_BlackBoxViewer::supervisorChoosesAnyUser()
{
    CoreFixture f;
    twoUsersTwoIsps(f);
    frmBlackbox w(f.engine, S);
    QVERIFY(w.lstUser->isEnabled());
    QCOMPARE(comboItems(w.lstUser), (QStringList{Ann, bob, S}));
    QCOMPARE(comboItems(w.lstISP), (QStringList{A, B}));
    // The first entry of each sorted list is chosen at opening, so the Supervisor starts with
    // Ann's box and not with their own.
    QCOMPARE(w.lstUser->currentText(), Ann);
    QCOMPARE(w.lstISP->currentText(), A);
    // After the lines of the log come two rows that are not in the file: one holding a single
    // space, and the total from the store.
    QCOMPARE(shownLines(w.lstLog), (QStringList{"- Ann on Alpha ", " ", "Total time: 000:05:05"}));
    QCOMPARE(shownLines(w.lstLog2),
             (QStringList{"- last - Ann on Alpha ", " ", "Total time: 000:00:01"}));

    // Setting the index from code emits the same change signal as a choice made by hand, so the
    // lists are already refilled on the next line.
    w.lstUser->setCurrentIndex(w.lstUser->findText(bob));
    QCOMPARE(shownLines(w.lstLog), (QStringList{"- bob on Alpha ", " ", "Total time: 000:05:05"}));
    // Only the ISP changes; bob must stay chosen, as shownUser confirms below.
    w.lstISP->setCurrentIndex(w.lstISP->findText(B));
    QCOMPARE(shownLines(w.lstLog),
             (QStringList{"- bob on beta & co ", " ", "Total time: 000:05:09"}));
    QCOMPARE(w.shownUser(), bob);
    QCOMPARE(w.shownIsp(), B);
}

// Any other viewer is tied to the boxes of the user name given to the constructor, whatever the
// user list says.
void tst_BlackBoxViewer::otherUserSeesOnlyOwnBoxes()
{
    CoreFixture f;
    twoUsersTwoIsps(f);
    frmBlackbox w(f.engine, bob);
    QVERIFY(!w.lstUser->isEnabled());
    // No entry is current, so the name cannot come from the list: the rows below are bob's all the
    // same.
    QCOMPARE(w.lstUser->currentIndex(), -1);
    QCOMPARE(w.lstUser->currentText(), QString());
    QCOMPARE(shownLines(w.lstLog), (QStringList{"- bob on Alpha ", " ", "Total time: 000:05:05"}));
    // Index 1 is "beta & co", after Alpha in the sorted list. The ISP list stays usable for this
    // viewer, and both tabs follow it.
    w.lstISP->setCurrentIndex(1);
    QCOMPARE(shownLines(w.lstLog),
             (QStringList{"- bob on beta & co ", " ", "Total time: 000:05:09"}));
    QCOMPARE(shownLines(w.lstLog2),
             (QStringList{"- last - bob on beta & co ", " ", "Total time: 000:00:01"}));
    // Not even a selection made from outside the window (the list is disabled) shows another's.
    w.lstUser->setCurrentIndex(w.lstUser->findText(Ann));
    QCOMPARE(w.shownUser(), bob);
    QCOMPARE(shownLines(w.lstLog).first(), QStringLiteral("- bob on beta & co "));
}

void tst_BlackBoxViewer::listsShowWhatThereIs_data()
{
    // A null log is a file that is not there.
    QTest::addColumn<bool>("listed");
    // A default QByteArray is null and stands for a missing file, while QByteArray("") is empty
    // but not null and makes an empty file. The test tells them apart with isNull.
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("previous");
    // In seconds, for the current period only. The last period's time is left unset, so its total
    // is 000:00:00 wherever it appears.
    QTest::addColumn<int>("periodTime");
    QTest::addColumn<QStringList>("currentShown");
    QTest::addColumn<QStringList>("previousShown");
    // The period's total without lines, and the last period whole.
    QTest::newRow("no current log") << true << QByteArray() << QByteArray("- an old line \r\n")
                                    << 30 << QStringList{" ", "Total time: 000:00:30"}
                                    << QStringList{"- an old line ", " ", "Total time: 000:00:00"};
    // 999 * 3600 + 59 * 60 + 59 + 1 = 3600000 seconds, one more than 999:59:59, the largest time
    // the format can hold. The total is then shown as zero, not cut off or widened.
    QTest::newRow("a total above the largest time")
        << true << QByteArray("") << QByteArray() << 999 * 3600 + 59 * 60 + 59 + 1
        << QStringList{" ", "Total time: 000:00:00"} << QStringList{" ", "Total time: 000:00:00"};
    // Logs and a period time exist, but with no ISP listed there is no box to show, so even the
    // blank row and the total are left out.
    QTest::newRow("no ISP leaves both tabs empty")
        << false << QByteArray("- a line \r\n") << QByteArray("- a line \r\n") << 30
        << QStringList{} << QStringList{};
}

// No user is added, so the Supervisor's own box is the one shown at opening. Logs and time are
// always stored for Alpha; `listed` decides only whether Alpha is in the list.
void tst_BlackBoxViewer::listsShowWhatThereIs()
{
    QFETCH(bool, listed);
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, previous);
    QFETCH(int, periodTime);
    CoreFixture f;
    if (listed)
        f.addIsp(A);
    if (!current.isNull())
        writeFile(f.blackBox.currentLogPath(S, A), current);
    if (!previous.isNull())
        writeFile(f.blackBox.previousLogPath(S, A), previous);
    f.settings.SetBillingPeriodTime(S, A, periodTime);
    frmBlackbox w(f.engine, S);
    QCOMPARE(w.lstISP->count(), listed ? 1 : 0);
    // QTEST compares with the column of the given name in the current row, which is why the two
    // expected lists are not fetched above.
    QTEST(shownLines(w.lstLog), "currentShown");
    QTEST(shownLines(w.lstLog2), "previousShown");
}

void tst_BlackBoxViewer::longLineShownWhole()
{
    CoreFixture f;
    f.addIsp(A);
    const QString longLine =
        QStringLiteral("- ") + QString(196, QLatin1Char('x')) + QStringLiteral(" *");
    // 2 + 196 + 2 characters. The mark at the end is what would be lost if the row were cut.
    QCOMPARE(longLine.size(), 200);
    writeFile(f.blackBox.previousLogPath(S, A), "- short \r\n" + longLine.toUtf8() + "\r\n");
    frmBlackbox w(f.engine, S);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListView *view = w.lstLog2;
    // Row 0 is the short line, so the long one is row 1. The last month's list is used because its
    // tab is in front at opening and therefore laid out.
    const QModelIndex row = view->model()->index(1, 0);
    QCOMPARE(row.data().toString(), longLine);
    // The row is as wide as its text: nothing is cut off, and the list scrolls sideways to it.
    const int textWidth = view->fontMetrics().horizontalAdvance(longLine);
    QVERIFY2(
        view->visualRect(row).width() >= textWidth,
        qPrintable(QStringLiteral("%1 < %2").arg(view->visualRect(row).width()).arg(textWidth)));
    // A maximum above zero means that the content is wider than the viewport and can be scrolled.
    QVERIFY(view->horizontalScrollBar()->maximum() > 0);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    // Scrolled to its end, the line's last characters (the mark "*") are in sight.
    const QRect shown = view->visualRect(row);
    // Scrolling makes the row's left edge negative. With a left edge at -1100 and a text 1390 wide
    // the text ends at 290, which is in sight in a viewport 300 wide; an end beyond the viewport
    // would mean that the last characters stay hidden.
    const int textEnd = shown.left() + textWidth;
    QVERIFY2(
        textEnd > 0 && textEnd <= view->viewport()->width(),
        qPrintable(
            QStringLiteral("text ends at %1 of %2").arg(textEnd).arg(view->viewport()->width())));
}

void tst_BlackBoxViewer::sizeKeptForTheNextOpening()
{
    CoreFixture f;
    f.addIsp(A);
    QSize left;
    {
        frmBlackbox w(f.engine, S);
        QVERIFY(w.maximumWidth() > w.minimumWidth());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Grown from the size the window really has, so the new size lies above the minimum and is
        // not clamped back to it.
        left = w.size() + QSize(120, 40);
        w.resize(left);
        // The window system may apply a resize later, so the size is waited for before the window
        // is closed and its size kept.
        QTRY_COMPARE(w.size(), left);
        w.cmdOK->click();
    }
    // Read after the block, when the first window is gone. The stored width is checked here; the
    // height is covered by the size of the second window below.
    QCOMPARE(f.settings.GetBlackboxWidth().value(), left.width());
    frmBlackbox again(f.engine, S);
    QCOMPARE(again.size(), left);
}

void tst_BlackBoxViewer::tabInReadingOrder()
{
    CoreFixture f;
    f.addIsp(A);
    frmBlackbox w(f.engine, S);
    w.show();
    w.activateWindow();
    // QApplication::focusWidget returns a control only while one of the application's windows is
    // active, so the loop below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.lstUser->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Eight controls and then the first again, which shows that the chain closes. The name is
    // noted before Tab is pressed, so the first entry is the starting point.
    for (int i = 0; i < 9; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // "qt_tabwidget_tabbar" is the name Qt itself gives to the bar of a QTabWidget. lstLog is
    // absent because its tab is not in front, and hidden widgets are passed over.
    QCOMPARE(order, (QStringList{"lstUser", "lstISP", "qt_tabwidget_tabbar", "lstLog2", "cmdOK",
                                 "cmdMoreStat", "cmdPrint", "cmdExport", "lstUser"}));
}

void tst_BlackBoxViewer::rightAfterARotation()
{
    // A connection of this period, then the ISP's billing day.
    CoreFixture f(QDateTime(QDate(2026, 5, 14), QTime(12, 0, 0)));
    // The clock starts on day 14 at noon and the billing day is 15, so moving on by one day is
    // enough to begin a new period.
    f.addIsp(A, 15);
    f.settings.SetWarnedFlag(A, 0);
    f.probe.up(A);
    // One second is counted per tick, as the 43 read back below shows.
    f.ticks(43);
    f.probe.down();
    // The tick after the drop lets the engine notice it and write the log line; without it there
    // would be no line to read next.
    f.ticks(1);
    const QStringList former = f.logLines(S, A);
    QCOMPARE(former.size(), 1);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 43);
    // Moving the clock changes nothing by itself. The single tick after it finds the new day and
    // rotates the logs.
    f.clock.advance(86400);
    f.engine.tick();
    // Confirms that the rotation has happened before the window is opened; otherwise the rows
    // below would be compared too early.
    QCOMPARE(f.windows.newPeriodMessages.size(), 1);

    frmBlackbox w(f.engine, S);
    QCOMPARE(shownLines(w.lstLog), (QStringList{" ", "Total time: 000:00:00"}));
    // The line and its 43 seconds have moved together to the last month, while the current month
    // starts again with no lines and a zero total.
    QCOMPARE(shownLines(w.lstLog2), former + QStringList({" ", "Total time: 000:00:43"}));
}

// Unlike the size, the tab, the user and the ISP chosen in one window are not carried over to the
// next.
void tst_BlackBoxViewer::lastMonthInFrontAtEveryOpening()
{
    CoreFixture f;
    twoUsersTwoIsps(f);
    {
        frmBlackbox w(f.engine, S);
        w.tabBBox->setCurrentIndex(frmBlackbox::CurrentMonthTab);
        // Index 2 is the Supervisor and index 1 below is "beta & co", so every choice differs from
        // the one a new window starts with.
        w.lstUser->setCurrentIndex(2);
        w.lstISP->setCurrentIndex(1);
    }
    frmBlackbox again(f.engine, S);
    QCOMPARE(again.tabBBox->currentIndex(), frmBlackbox::LastMonthTab);
    QCOMPARE(again.lstUser->currentIndex(), 0);
    QCOMPARE(again.lstISP->currentIndex(), 0);
}

void tst_BlackBoxViewer::statisticsOpensForTheSameViewer()
{
    CoreFixture f;
    twoUsersTwoIsps(f);
    frmBlackbox w(f.engine, bob);
    ModalAnswerer answers;
    // Set only after the checks in the lambda. A check that fails there, or a window that never
    // opens, leaves it false and so fails the test outside too.
    bool checked = false;
    // Handed over before the click, because the click on cmdMoreStat returns only when the
    // statistics window has been closed, which the lambda does as its last step.
    answers.then([&](QWidget *window) {
        auto *stats = qobject_cast<frmMoreStats *>(window);
        QVERIFY(stats);
        QCOMPARE(stats->windowTitle(), QStringLiteral("More statistics"));
        QVERIFY(!stats->lstUser->isEnabled());
        QCOMPARE(stats->selectedUser(), bob);
        // The viewer and the statistics window on top of it. Once that is closed the count must go
        // back to 1, since the viewer is still open.
        QCOMPARE(f.engine.state().OpenWindowCount, 2);
        checked = true;
        stats->cmdOK->click();
    });
    w.cmdMoreStat->click();
    QVERIFY(checked);
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(f.engine.state().OpenWindowCount, 1);
}

void tst_BlackBoxViewer::largeLogIsOneModelRowPerLine()
{
    CoreFixture f;
    f.addIsp(A);
    QByteArray log;
    for (int i = 0; i < 100000; ++i)
        log +=
            QStringLiteral("- 3/10/26   9:15:02 AM   9:47:10 AM  %1 seconds. \r\n").arg(i).toUtf8();
    writeFile(f.blackBox.currentLogPath(S, A), log);
    frmBlackbox w(f.engine, S);
    // 100000 lines plus the blank row and the total. The lines take rows 0 to 99999, the blank row
    // is 100000 and the total 100001.
    QCOMPARE(w.lstLog->model()->rowCount(), 100002);
    // The view then measures one row and uses that size for all of them, which keeps a log of this
    // length quick to lay out.
    QVERIFY(w.lstLog->uniformItemSizes());
    QCOMPARE(w.lstLog->model()->index(99999, 0).data().toString(),
             QStringLiteral("- 3/10/26   9:15:02 AM   9:47:10 AM  99999 seconds. "));
    // Zero although the lines speak of seconds: the total comes from the store, where nothing was
    // set, and is not added up from the log.
    QCOMPARE(w.lstLog->model()->index(100001, 0).data().toString(),
             QStringLiteral("Total time: 000:00:00"));
}

// The rows are the log's lines as written, whatever ends them: a line is chosen, copied and read
// to a screen reader as it is shown, and never edited.
void tst_BlackBoxViewer::chosenLineCopiedAsShown()
{
    CoreFixture f;
    f.addIsp(A);
    const QString named = QStringLiteral(
        "- 3/10/26   9:15:02 AM   9:15:17 AM  15 seconds. (bad password: Zo\u00eb \u674e)");
    // Mixes the line ends: a lone \r after the first line, a lone \n after the second, \r\n
    // closing an empty third, and none after the fourth. That makes rows 0 to 3, followed by the
    // blank row 4 and the total in row 5.
    writeFile(f.blackBox.previousLogPath(S, A), "- one \r" + named.toUtf8() + "\n\r\n- four *");
    frmBlackbox w(f.engine, S);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListView *view = w.lstLog2;
    QCOMPARE(shownLines(view),
             (QStringList{"- one ", named, "", "- four *", " ", "Total time: 000:00:00"}));
    QCOMPARE(w.items(frmBlackbox::LastMonthTab), shownLines(view));

    const QModelIndex row = view->model()->index(1, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
    QVERIFY(view->selectionModel()->isSelected(row));
    // Emptied first, so that text left from earlier cannot pass for the copied line.
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), named);

    QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), named);
    // Row 2 is the empty line of the log and row 4 the blank row before the total. Neither has
    // text to read out, so both get words of their own for a screen reader.
    for (const int blank : {2, 4})
        QCOMPARE(view->model()->index(blank, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Blank line"));
    // Editing is ruled out in three ways: the item flag, a direct setData on the model, and F2,
    // the usual edit key of item views.
    QVERIFY(!view->model()->flags(row).testFlag(Qt::ItemIsEditable));
    QVERIFY(!view->model()->setData(row, QStringLiteral("changed")));
    QTest::keyClick(view, Qt::Key_F2);
    QCOMPARE(row.data().toString(), named);
    // There are six rows, 0 to 5, so index 6 is out of range and must give an invalid value, not a
    // stray row.
    QVERIFY(!view->model()->index(6, 0).data().isValid());
}

// --- frmMoreStats ----------------------------------------------------------------------------

void tst_BlackBoxViewer::statisticsBeforeTheFirstRefresh()
{
    // With no ISP listed nothing is calculated, so the placeholders "[user]" and "[isp]" and the
    // initial label texts stay, even though the store has a Supervisor.
    CoreFixture f; // no ISP listed
    frmMoreStats w(f.engine, S);
    QCOMPARE(w.windowTitle(), QStringLiteral("More statistics"));
    QVERIFY(w.width() >= frmMoreStats::Width && w.height() >= frmMoreStats::Height);
    QCOMPARE(w.fraStat->title(), QStringLiteral(" Show statistics for "));
    QCOMPARE(w.fraUser->title(), QStringLiteral(" [user] statistics "));
    QCOMPARE(w.fraISP->title(), QStringLiteral(" [isp] statistics "));
    const QStringList tabs{"Day", "Month", "Last day", "Last month"};
    for (QTabWidget *tab : {w.tabUser, w.tabISP}) {
        QCOMPARE(tab->count(), 4);
        for (int t = 0; t < 4; ++t)
            QCOMPARE(tab->tabText(t), tabs[t]);
        QCOMPARE(tab->currentIndex(), 0);
    }
    // The index is the same for tabs and frames: 0 day, 1 month, 2 last day, 3 last month.
    for (int t = 0; t < 4; ++t) {
        QCOMPARE(w.fraThisISP[size_t(t)]->title(), QStringLiteral(" Only on [isp] "));
        QCOMPARE(w.fraOnlyISP[size_t(t)]->title(), QStringLiteral(" Only on [isp] "));
        QCOMPARE(w.findChild<QGroupBox *>(QStringLiteral("fraUserAllISP%1").arg(t))->title(),
                 QStringLiteral(" On all ISPs "));
        // This title has no space at the end, while that of the user's frame above has one; the
        // comparison is exact.
        QCOMPARE(w.findChild<QGroupBox *>(QStringLiteral("fraAllISP%1").arg(t))->title(),
                 QStringLiteral(" On all ISPs"));
    }
    for (QLabel *l : w.lblUStat)
        QCOMPARE(l->text(), QStringLiteral("0"));
    for (QLabel *l : w.lblAllISP)
        QCOMPARE(l->text(), QStringLiteral("0"));
    // Each tab has three labels here, time, number and average, so 5 = 3 * 1 + 2 and 11 = 3 * 3 +
    // 2 are the averages of "Month" and "Last month". These two start as a zero time and the rest
    // as "0".
    for (int i = 0; i < 12; ++i)
        QCOMPARE(w.lblIStat[size_t(i)]->text(),
                 i == 5 || i == 11 ? QStringLiteral("000:00:00") : QStringLiteral("0"));
    // The value labels are found by their indexed names.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblUStat23")), w.lblUStat[23]);
    // The highest indexes follow from the layout: 4 tabs with 6 user labels end at 23, and 4 tabs
    // with 3 ISP labels end at 11.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblIStat11")), w.lblIStat[11]);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblAllISP0")), w.lblAllISP[0]);
    QCOMPARE(w.selectedIsp(), QString());
    QVERIFY(w.cmdOK->isDefault());
    QCOMPARE(f.engine.state().OpenWindowCount, 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

// Checks some figures by hand and then every label against Statistics::Compute, so both the
// arithmetic and the place of each figure are covered.
void tst_BlackBoxViewer::statisticsOfTwoUsersOnTwoIsps()
{
    CoreFixture f;
    f.addUser(bob);
    f.addUser(Ann);
    f.addIsp(B);
    f.addIsp(A);
    // Day: Ann 5 s in 2 connections on Alpha, 7 s in 2 on beta; bob 60 s in 1 on Alpha.
    countDay(f, Ann, A, 5, 2);
    countDay(f, Ann, B, 7, 2);
    countDay(f, bob, A, 60, 1);
    // Alpha's own total holds 100 s of a user deleted since.
    f.settings.SetTotalDayTime(A, 165);
    f.settings.SetTotalDayTime(B, 7);
    // Last month: a time counted with no connection.
    f.settings.SetLastBillingPeriodTime(Ann, A, 3000);

    frmMoreStats w(f.engine, S);
    QVERIFY(w.lstUser->isEnabled());
    QCOMPARE(comboItems(w.lstUser), (QStringList{Ann, bob, S}));
    QCOMPARE(w.selectedUser(), Ann);
    QCOMPARE(w.selectedIsp(), A);
    QCOMPARE(w.fraUser->title(), QStringLiteral(" Ann statistics "));
    QCOMPARE(w.fraISP->title(), QStringLiteral(" Alpha statistics "));
    QCOMPARE(w.fraThisISP[2]->title(), QStringLiteral(" Only on Alpha "));
    QCOMPARE(w.fraOnlyISP[3]->title(), QStringLiteral(" Only on Alpha "));

    // Day: Ann on all ISPs 12 s / 4; on Alpha 5 s / 2 (the half goes to even: 2).
    QCOMPARE(figureTexts(w.lblUStat, 0), (QStringList{"000:00:12", "4", "000:00:03"}));
    // A screen reader reads each figure with its caption.
    const auto spoken = [](QLabel *label) {
        return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    };
    QCOMPARE(spoken(w.lblUStat[0]), QStringLiteral("Connection time: 000:00:12"));
    QCOMPARE(spoken(w.lblUStat[1]), QStringLiteral("Number of connection: 4"));
    QCOMPARE(spoken(w.lblUStat[2]), QStringLiteral("Average connection time: 000:00:03"));
    // 5 / 2 = 2.5 becomes 2, while 7 / 2 = 3.5 becomes 4 in choosingAnotherIsp: a half goes to the
    // even neighbour, so rounding always up or always down would fail one of the two.
    QCOMPARE(figureTexts(w.lblUStat, 3), (QStringList{"000:00:05", "2", "000:00:02"}));
    // Alpha's own total with the deleted user's time, over Ann's and bob's 3 connections.
    QCOMPARE(figureTexts(w.lblIStat, 0), (QStringList{"000:02:45", "3", "000:00:55"}));
    // All ISPs together: 165 + 7 = 172 seconds, or 000:02:52, over 2 + 2 + 1 = 5 connections. 172
    // / 5 = 34.4 is shown as 34 seconds.
    QCOMPARE(figureTexts(w.lblAllISP, 0), (QStringList{"000:02:52", "5", "000:00:34"}));
    // Last month: no connection, so no average whatever the time.
    QCOMPARE(figureTexts(w.lblUStat, 21), (QStringList{"000:50:00", "0", "000:00:00"}));
    // Labels 18 to 20 are Ann on all ISPs and 21 to 23 Ann on Alpha, both in the last tab. They
    // agree because Alpha is the only ISP with a time for her then: 3000 seconds, or 50 minutes.
    QCOMPARE(figureTexts(w.lblUStat, 18), (QStringList{"000:50:00", "0", "000:00:00"}));
    // Every label shows the core's figure for its tab and frame.
    const Statistics::Table table = Statistics::Compute(f.settings, Ann, A);
    for (int t = 0; t < 4; ++t) {
        const Statistics::PeriodFigures &p = table[size_t(t)];
        const auto row = [](const Statistics::Figures &x) {
            return QStringList{x.time, x.number, x.average};
        };
        // lblUStat holds six labels per tab, first the user on all ISPs and then on the chosen
        // one; lblAllISP and lblIStat hold three each. For tab 2 the starts are 12, 15, 6 and 6.
        QCOMPARE(figureTexts(w.lblUStat, 6 * t), row(p.userAllIsps));
        QCOMPARE(figureTexts(w.lblUStat, 6 * t + 3), row(p.userThisIsp));
        QCOMPARE(figureTexts(w.lblAllISP, 3 * t), row(p.ispAllIsps));
        QCOMPARE(figureTexts(w.lblIStat, 3 * t), row(p.ispThisIsp));
    }
}

void tst_BlackBoxViewer::choosingAnotherIsp()
{
    CoreFixture f;
    f.addUser(Ann);
    f.addIsp(A);
    f.addIsp(B);
    countDay(f, Ann, A, 5, 2);
    countDay(f, Ann, B, 7, 2);
    // Ten times what Ann counted there, so the ISP's own total cannot be mistaken for hers.
    f.settings.SetTotalDayTime(B, 70);
    frmMoreStats w(f.engine, S);
    // Kept from before the change: Ann's figures on all ISPs do not depend on the chosen ISP and
    // must be the same at the end.
    const QStringList userAll = figureTexts(w.lblUStat, 0);
    w.lstISP->setCurrentIndex(w.lstISP->findText(B));
    QCOMPARE(w.selectedIsp(), B);
    // A frame title shows the '&' of a name as it is.
    QCOMPARE(w.fraISP->title(), QStringLiteral(" beta && co statistics "));
    // title() returns the raw text, in which "&&" stands for one painted '&'.
    QCOMPARE(w.fraThisISP[0]->title(), QStringLiteral(" Only on beta && co "));
    QCOMPARE(w.lblUStat[3]->text(), QStringLiteral("000:00:07"));
    QCOMPARE(w.lblUStat[5]->text(), QStringLiteral("000:00:04")); // 7 / 2, half to even
    // The stored 70 seconds as 1 minute 10, not the 7 seconds summed over the users.
    QCOMPARE(w.lblIStat[0]->text(), QStringLiteral("000:01:10"));
    QCOMPARE(figureTexts(w.lblUStat, 0), userAll);
}

// A viewer other than the Supervisor sees only their own user figures, while the ISP's figures
// still include everyone.
void tst_BlackBoxViewer::statisticsOfAnotherUser()
{
    CoreFixture f;
    f.addUser(Ann);
    f.addUser(bob);
    f.addIsp(A);
    // Ann's numbers are far from bob's, so any mix-up of the two would show in the labels below.
    countDay(f, Ann, A, 100, 1);
    countDay(f, bob, A, 9, 3);
    frmMoreStats w(f.engine, bob);
    QVERIFY(!w.lstUser->isEnabled());
    QCOMPARE(w.lstUser->currentIndex(), -1);
    QCOMPARE(w.fraUser->title(), QStringLiteral(" bob statistics "));
    QCOMPARE(w.lblUStat[3]->text(), QStringLiteral("000:00:09"));
    QCOMPARE(w.lblUStat[4]->text(), QStringLiteral("3"));
    // 9 seconds over 3 connections. The 4 connections in the ISP frame are these 3 and Ann's 1.
    QCOMPARE(w.lblUStat[5]->text(), QStringLiteral("000:00:03"));
    // The ISP frame still counts everyone's connections on the ISP.
    QCOMPARE(w.lblIStat[1]->text(), QStringLiteral("4"));
    // A selection made from outside the disabled list changes nothing.
    w.lstUser->setCurrentIndex(w.lstUser->findText(Ann));
    // The selected user comes from the viewer given to the constructor, the same rule that
    // otherUserSeesOnlyOwnBoxes checks for the log window.
    QCOMPARE(w.selectedUser(), bob);
    QCOMPARE(w.lblUStat[3]->text(), QStringLiteral("000:00:09"));
}

QTEST_MAIN(tst_BlackBoxViewer)
#include "tst_blackboxviewer.moc"
