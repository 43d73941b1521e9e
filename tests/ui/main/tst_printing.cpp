#include "CoreFixture.h"
#include "ModalAnswerer.h"
#include "PrivateCups.h"
#include "UiFixture.h"
#include "blackbox/BlackBoxReader.h"
#include "ui/blackbox/BlackBoxPrinting.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/common/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Printing a Black box through a real CUPS scheduler started by the test, reading back the
// document the scheduler received.
class tst_Printing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void printsTheBoxOfTheTabInFront_data();
    void printsTheBoxOfTheTabInFront();
    void failures_data();
    void failures();
    void frozenServerStopsNothing();

private:
    PrivateCups m_cups;
};

namespace {
const QString S = SupervisorName;
const QString Isp = QStringLiteral("Caf\u00e9 Net");

// The text of a PDF, one entry per line, each with its blanks run together; the pages are
// separated by a form feed.
QStringList pdfLines(const QString &path, int *pages)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed: %1>")
                    .arg(QString::fromLocal8Bit(p.readAllStandardError()))};
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    *pages = int(text.count(QLatin1Char('\f')));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString simple = QString(line).remove(QLatin1Char('\f')).simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    return lines;
}

QStringList simplifiedNonEmpty(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        if (!line.simplified().isEmpty())
            out << line.simplified();
    }
    return out;
}
// Whether the process has the library mapped.
bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

void tst_Printing::initTestCase()
{
    // Printing is loaded at the first print, not before.
    QVERIFY(!PrintModuleFile().isEmpty());
    QVERIFY(!mapped("quorvel-print.so"));
    QVERIFY(!mapped("libcups"));
    QVERIFY(!mapped("libQt6PrintSupport"));
    const QString why = m_cups.start();
    if (!why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + why));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed to read the printed document");
}

void tst_Printing::init()
{
    // Every test starts from the queue made the default destination and accepting jobs.
    m_cups.removeQueue();
    QVERIFY2(m_cups.addDefaultQueue(), qPrintable(m_cups.lastOutput() + m_cups.errorLog()));
}

void tst_Printing::printsTheBoxOfTheTabInFront_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("Last month, in front at opening") << int(frmBlackbox::LastMonthTab);
    QTest::newRow("Current month") << int(frmBlackbox::CurrentMonthTab);
}

void tst_Printing::printsTheBoxOfTheTabInFront()
{
    QFETCH(int, tab);
    CoreFixture f;
    f.addIsp(Isp);
    // Enough lines of the current period to fill more than one page; one of the last period.
    for (int i = 0; i < 150; ++i)
        QVERIFY(f.blackBox.WriteBlackBoxLine(
            S, Isp, QDate(2026, 3, 1 + i % 9), QTime(9, 0).addSecs(i * 60),
            QTime(9, 0, 30).addSecs(i * 60), 30 + i, i == 7 ? "*" : ""));
    {
        QFile old(f.blackBox.previousLogPath(S, Isp));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(
            "- 2/27/26   8:00:00 PM   8:10:00 PM  10 minutes and 0 second. (aborted login)\r\n");
    }
    f.settings.SetBillingPeriodTime(S, Isp, 4000);
    f.settings.SetLastBillingPeriodTime(S, Isp, 600);

    frmBlackbox w(f.engine, S);
    w.tabBBox->setCurrentIndex(tab);
    const QStringList before = m_cups.jobDocuments();
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    const int beeps = SystemBeep::Count();
    w.cmdPrint->click();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Print"));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("Make sure your printer is online then click ok"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Information);
    QCOMPARE(SystemBeep::Count(), beeps + 1);

    QStringList documents;
    QVERIFY(QTest::qWaitFor(
        [&] {
            documents = m_cups.jobDocuments();
            return documents.size() > before.size();
        },
        10000));
    QCOMPARE(documents.size(), before.size() + 1);
    QVERIFY(mapped("quorvel-print.so"));
    int pages = 0;
    const QStringList printed = pdfLines(documents.last(), &pages);

    const QStringList expected = simplifiedNonEmpty(
        BlackBoxReader(f.blackBox, f.settings)
            .PrintedLines(tab == frmBlackbox::LastMonthTab ? BlackBoxTab::LastMonth
                                                           : BlackBoxTab::CurrentMonth,
                          f.clock.today(), S, Isp, w.items(tab)));
    QCOMPARE(printed, expected);
    // The heading names the tab and today's date in the short form.
    QCOMPARE(printed[1], (tab == frmBlackbox::LastMonthTab ? QStringLiteral("Last month")
                                                           : QStringLiteral("Current month")) +
                             QStringLiteral(" Black box printed on 3/10/26"));
    QCOMPARE(printed.last(), tab == frmBlackbox::LastMonthTab
                                 ? QStringLiteral("Total time: 000:10:00")
                                 : QStringLiteral("Total time: 001:06:40"));
    if (tab == frmBlackbox::CurrentMonthTab)
        QVERIFY2(pages >= 2, qPrintable(QStringLiteral("%1 page(s)").arg(pages)));
}

void tst_Printing::failures_data()
{
    QTest::addColumn<bool>("noDefault");
    QTest::newRow("no default destination") << true;
    QTest::newRow("destination refusing jobs") << false;
}

void tst_Printing::failures()
{
    QFETCH(bool, noDefault);
    if (noDefault)
        QVERIFY(m_cups.removeQueue());
    else
        QVERIFY(m_cups.setAccepting(false));
    CoreFixture f;
    f.addIsp(Isp);
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 1), QTime(9, 0), QTime(9, 1), 60, ""));
    frmBlackbox w(f.engine, S);
    w.show();
    const QStringList before = m_cups.jobDocuments();
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenPress(QMessageBox::Ok);
    w.cmdPrint->click();
    QCOMPARE(answers.seen.size(), 2);
    QCOMPARE(answers.seen[1].title, QStringLiteral("Error"));
    QCOMPARE(answers.seen[1].text, QStringLiteral("Couldn't print"));
    QCOMPARE(answers.seen[1].icon, QMessageBox::Critical);
    QCOMPARE(m_cups.jobDocuments(), before);
    // The window stays open and usable.
    QVERIFY(w.isVisible());
    QCOMPARE(w.lstLog->model()->rowCount(), 3);
    w.tabBBox->setCurrentIndex(frmBlackbox::CurrentMonthTab);
    QVERIFY(w.cmdPrint->isEnabled());
    if (!noDefault)
        QVERIFY(m_cups.setAccepting(true));
}

// A print server that hangs holds up nothing: while the print waits for it, the real tick goes
// on timing the connection and its session limit cuts it; the print then gives up and says so.
void tst_Printing::frozenServerStopsNothing()
{
    UiFixture f;
    f.addIsp(Isp);
    f.settings.SetMaxSessionTime(S, Isp, 3);
    QVERIFY(
        f.blackBox.WriteBlackBoxLine(S, Isp, QDate(2026, 3, 1), QTime(9, 0), QTime(9, 1), 60, ""));
    // The real timer drives the tick, each of its firings a second of the fake clock.
    QObject::connect(f.window.tmrTimer, &QTimer::timeout, [&] { f.clock.advance(1); });
    f.window.tmrTimer->setInterval(100);
    SetPrintWaitLimit(std::chrono::seconds(4));
    frmBlackbox w(f.engine, S);
    w.show();
    QVERIFY(m_cups.freeze(true));
    f.probe.up(Isp);
    f.window.tmrTimer->start();

    int hangUpsWhenToldSo = -1;
    ModalAnswerer answers;
    answers.thenSkipping(
        [](QWidget *shown) { return !qobject_cast<QMessageBox *>(shown); },
        [](QWidget *box) { qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click(); });
    answers.thenSkipping([](QWidget *shown) { return !qobject_cast<QMessageBox *>(shown); },
                         [&](QWidget *box) {
                             hangUpsWhenToldSo = f.probe.hangUps();
                             qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
                         });
    w.cmdPrint->click();
    f.window.tmrTimer->stop();
    QVERIFY(m_cups.freeze(false));
    QVERIFY(answers.seen.size() >= 2);
    QCOMPARE(answers.seen[1].text, QStringLiteral("Couldn't print"));
    // The limit cut the line while the print was still waiting for the server.
    QVERIFY(hangUpsWhenToldSo >= 1);
    QVERIFY(!f.probe.isUp());
    QVERIFY(f.settings.GetDayTime(S, Isp).value_or(0) >= 3);
    // The job left behind ends once the server answers again.
    QTRY_COMPARE_WITH_TIMEOUT(PrintJobsRunning(), 0, 60000);
    SetPrintWaitLimit(std::chrono::seconds(30));
}

QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"
