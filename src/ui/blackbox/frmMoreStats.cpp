/*
 * Shows the usage of one user and one ISP over four periods, as a user frame beside an ISP frame,
 * or the days view in their place. The constructor builds the controls, fixes the size and then
 * fills the name boxes, whose change signals set the selected pair and lead to RefreshStatistics.
 * For each group of six figures buildFrame leaves in m_blocks the labels and a member pointer to
 * their place in the computed table. RefreshStatistics walks those blocks, so buildControls must
 * have run and both names must be set.
 */
#include "ui/blackbox/frmMoreStats.h"

#include "ui/blackbox/DaysChart.h"
#include "ui/blackbox/DaysView.h"

#include "accounts/Accounts.h"
#include "base/ByteFormat.h"
#include "engine/Engine.h"
#include "settings/Settings.h"
#include "ui/blackbox/NameBoxes.h"
#include "ui/common/WindowServices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// By default a QLabel guesses the format and would draw text that looks like HTML as markup; this
// fixes it to plain text.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A frame's title takes '&' as the mark of a shortcut key; a name shows its '&' as it is.
QString titleText(QString name)
{
    // "A&B" becomes "A&&B", which the frame draws as "A&B" again.
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

frmMoreStats::frmMoreStats(Engine &engine, const QString &viewingUser, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine), m_viewingUser(viewingUser), m_ticket(engine)
{
    setObjectName(QStringLiteral("frmMoreStats"));
    setWindowTitle(tr("More statistics"));
    // The order matters: the size is fixed while the placeholder titles and zero figures are in
    // place, and fillLists comes last because its selections already write into the labels that
    // buildControls makes.
    buildControls();
    FixSizeForContents(this, QSize(Width, Height));
    CenterForm(this);
    fillLists();
}

// A figure and what a screen reader says of it: its caption with the figure, as it is read on
// the screen ("Connection time: 000:00:07").
void frmMoreStats::showFigure(QLabel *value, int row, const QString &figure)
{
    // The row counts from 0 to 5 within a block and picks the caption; it is not the number in the
    // label's object name. Writing figures only through here keeps the spoken text in step with
    // the one on the screen.
    value->setText(figure);
    value->setAccessibleName(m_rowCaptions[size_t(row)] + QLatin1Char(' ') + figure);
}

void frmMoreStats::buildControls()
{
    // Filled before buildFrame, which reads it. The order is shared with the list of figures in
    // RefreshStatistics, and the volumes must start at row 3, where buildFrame splits the label
    // arrays.
    m_rowCaptions = {tr("Connection time:"),
                     tr("Number of connection:"),
                     tr("Average connection time:"),
                     tr("Data received:"),
                     tr("Data sent:"),
                     tr("Data in all:")};
    fraStat = new QGroupBox(tr(" Show statistics for "), this);
    fraStat->setObjectName(QStringLiteral("fraStat"));
    lblUser = plainLabel(tr("User:"), fraStat);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lstUser = new QComboBox(fraStat);
    lstUser->setObjectName(QStringLiteral("lstUser"));
    lstUser->setAccessibleName(tr("User"));
    lstUser->setEnabled(false);
    lblUser->setBuddy(lstUser);
    lblISP = plainLabel(tr("ISP:"), fraStat);
    lblISP->setObjectName(QStringLiteral("lblISP"));
    lstISP = new QComboBox(fraStat);
    lstISP->setObjectName(QStringLiteral("lstISP"));
    lstISP->setAccessibleName(tr("ISP"));
    lblISP->setBuddy(lstISP);
    auto *choice = new QHBoxLayout(fraStat);
    choice->addWidget(lblUser);
    choice->addWidget(lstUser, 1);
    choice->addSpacing(12);
    choice->addWidget(lblISP);
    choice->addWidget(lstISP, 1);

    // The figures, or in their place the days: the window keeps one size, which fits the screen
    // with either.
    stkShown = new QStackedWidget(this);
    stkShown->setObjectName(QStringLiteral("stkShown"));
    auto *figures = new QWidget(stkShown);
    figures->setObjectName(QStringLiteral("pgFigures"));
    auto *frames = new QHBoxLayout(figures);
    frames->setContentsMargins(0, 0, 0, 0);
    // Each frame is made as a child of the window; adding it to this layout moves it onto the
    // figures page.
    frames->addWidget(buildFrame(true), 1);
    frames->addWidget(buildFrame(false), 1);
    stkShown->addWidget(figures);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdDays = new QPushButton(tr("&Days"), this);
    cmdDays->setObjectName(QStringLiteral("cmdDays"));
    cmdDays->setCheckable(true);
    // With auto-default on, this button would become the default while it has the focus, and Enter
    // would switch the view instead of closing the window.
    cmdDays->setAutoDefault(false);
    fraDays = new DaysView(m_engine, stkShown);
    fraDays->setObjectName(QStringLiteral("fraDays"));
    stkShown->addWidget(fraDays);
    connect(cmdDays, &QPushButton::toggled, this, &frmMoreStats::showDays);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDays);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraStat);
    layout->addWidget(stkShown, 1);
    layout->addLayout(buttons);
}

// The user frame or the ISP frame: four tabs, on each an all-ISP frame above a chosen-ISP frame,
// each with its three rows.
QWidget *frmMoreStats::buildFrame(bool userFrame)
{
    auto *frame =
        new QGroupBox(userFrame ? tr(" [user] statistics ") : tr(" [isp] statistics "), this);
    frame->setObjectName(QLatin1String(userFrame ? "fraUser" : "fraISP"));
    auto *tabs = new QTabWidget(frame);
    // All four captions in sight, rather than two and scroll arrows.
    tabs->setUsesScrollButtons(false);
    tabs->setObjectName(QLatin1String(userFrame ? "tabUser" : "tabISP"));
    (userFrame ? fraUser : fraISP) = frame;
    (userFrame ? tabUser : tabISP) = tabs;
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(tabs);

    // The captions must follow the values of Statistics::Period: the same number t is the tab's
    // index, the first index into m_blocks and the index into the computed table.
    const QString tabCaptions[Statistics::PeriodCount] = {tr("Day"), tr("Month"), tr("Last day"),
                                                          tr("Last month")};
    const std::array<QString, RowCount> &rowCaptions = m_rowCaptions;
    using Figures = Statistics::Figures;
    using PeriodFigures = Statistics::PeriodFigures;

    for (int t = 0; t < Statistics::PeriodCount; ++t) {
        auto *page = new QWidget(tabs);
        auto *pageLayout = new QVBoxLayout(page);
        for (int half = 0; half < 2; ++half) {
            const bool chosenIsp = half == 1;
            // Blocks 0 and 1 of a period belong to the user frame, 2 and 3 to the ISP frame, with
            // the all-ISP half first in both.
            Block &block = m_blocks[size_t(t)][size_t((userFrame ? 0 : 2) + half)];
            QString caption = userFrame ? tr(" On all ISPs ") : tr(" On all ISPs");
            QString name = QStringLiteral("%1%2")
                               .arg(QLatin1String(userFrame ? "fraUserAllISP" : "fraAllISP"))
                               .arg(t);
            if (chosenIsp) {
                caption = tr(" Only on [isp] ");
                name = QStringLiteral("%1%2")
                           .arg(QLatin1String(userFrame ? "fraThisISP" : "fraOnlyISP"))
                           .arg(t);
            }
            auto *box = new QGroupBox(caption, page);
            box->setObjectName(name);
            auto *grid = new QGridLayout(box);
            grid->setColumnStretch(1, 1);
            for (int r = 0; r < RowCount; ++r) {
                grid->addWidget(plainLabel(rowCaptions[size_t(r)], box), r, 0);
                QLabel *value = plainLabel(QString(), box);
                // The volume rows (3 to 5) are numbered as the time rows, in arrays of their own.
                const bool volume = r >= 3;
                const int row = volume ? r - 3 : r;
                int index = 0;
                QString base;
                if (userFrame) {
                    // A tab of the user frame takes six numbers, since both halves share one
                    // array. With t = 2, the chosen ISP and r = 4 (so row 1), the index is 12 + 3
                    // + 1 = 16, giving lblUVol16.
                    index = 6 * t + (chosenIsp ? 3 : 0) + row;
                    (volume ? lblUVol : lblUStat)[size_t(index)] = value;
                    base = QLatin1String(volume ? "lblUVol" : "lblUStat");
                } else {
                    // Here each half has arrays of its own, so a tab takes three numbers: t = 2
                    // and r = 4 give 6 + 1 = 7, which is lblIStatVol7 for the chosen ISP.
                    index = 3 * t + row;
                    auto &labels = chosenIsp ? (volume ? lblIStatVol : lblIStat)
                                             : (volume ? lblAllISPVol : lblAllISP);
                    labels[size_t(index)] = value;
                    base = QLatin1String(chosenIsp ? (volume ? "lblIStatVol" : "lblIStat")
                                                   : (volume ? "lblAllISPVol" : "lblAllISP"));
                }
                value->setObjectName(base + QString::number(index));
                // Before the first refresh every figure reads 0, except two averages of the
                // chosen ISP in the ISP frame, which read as a time.
                const bool timeLooking = !userFrame && chosenIsp && r == 2 &&
                                         (t == int(Statistics::Period::Month) ||
                                          t == int(Statistics::Period::LastMonth));
                showFigure(value, r,
                           volume        ? FormatBytes(0)
                           : timeLooking ? QStringLiteral("000:00:00")
                                         : QStringLiteral("0"));
                grid->addWidget(value, r, 1);
                block.values[size_t(r)] = value;
            }
            block.frame = box;
            block.namesIsp = chosenIsp;
            // The first index is the frame (0 for the ISP, 1 for the user), the second the half.
            // Keeping the member pointer in the block lets RefreshStatistics fill all blocks with
            // one loop.
            Figures PeriodFigures::*const sources[2][2] = {
                {&PeriodFigures::ispAllIsps, &PeriodFigures::ispThisIsp},
                {&PeriodFigures::userAllIsps, &PeriodFigures::userThisIsp}};
            block.source = sources[userFrame ? 1 : 0][half];
            if (chosenIsp)
                (userFrame ? fraThisISP : fraOnlyISP)[size_t(t)] = box;
            pageLayout->addWidget(box);
        }
        tabs->addTab(page, tabCaptions[t]);
    }
    tabs->setCurrentIndex(int(Statistics::Period::Day));
    return frame;
}

void frmMoreStats::fillLists()
{
    // What is chosen is decided below.
    FillNameBoxes(m_engine.settings(), lstUser, lstISP);
    connect(lstUser, &QComboBox::currentIndexChanged, this, &frmMoreStats::userChosen);
    connect(lstISP, &QComboBox::currentIndexChanged, this, &frmMoreStats::ispChosen);
    // Anyone but the Supervisor keeps a disabled user box with nothing selected, so their name is
    // set here directly and not through userChosen.
    if (m_viewingUser != SupervisorName) {
        m_selectedUser = m_viewingUser;
    } else if (lstUser->count() > 0) {
        lstUser->setEnabled(true);
        lstUser->setCurrentIndex(0);
    }
    // The user is settled by now, so this selection is the one that completes the pair and
    // triggers the first refresh. The Supervisor's user selection above finds the ISP still empty
    // and computes nothing.
    if (lstISP->count() > 0)
        lstISP->setCurrentIndex(0);
}

void frmMoreStats::userChosen()
{
    // Only the Supervisor chooses; anyone else's figures stay their own.
    if (m_viewingUser != SupervisorName)
        return;
    // With no name selected the pair is incomplete, and the figures stay as they were.
    m_selectedUser = lstUser->currentIndex() >= 0 ? lstUser->currentText() : QString();
    if (!m_selectedUser.isEmpty() && !m_selectedIsp.isEmpty())
        RefreshStatistics();
}

void frmMoreStats::ispChosen()
{
    m_selectedIsp = lstISP->currentIndex() >= 0 ? lstISP->currentText() : QString();
    if (!m_selectedUser.isEmpty() && !m_selectedIsp.isEmpty())
        RefreshStatistics();
}

// The days take the figures' place in the same window, and give it back.
void frmMoreStats::showDays(bool shown)
{
    // The days are read before the page is switched, and again each time the button is pressed
    // down. An incomplete pair is passed on too, which clears the view.
    if (shown)
        fraDays->ShowPair(m_selectedUser, m_selectedIsp);
    // Widget 0 is the figures page, because buildControls adds it to the stack first.
    stkShown->setCurrentWidget(shown ? static_cast<QWidget *>(fraDays) : stkShown->widget(0));
    if (shown)
        fraDays->picDays->setFocus();
}

void frmMoreStats::RefreshStatistics()
{
    if (m_selectedUser.isEmpty() || m_selectedIsp.isEmpty())
        return;
    // Hidden days are not read here; showDays reads them for the current pair when they come into
    // view.
    if (fraDays->isVisible())
        fraDays->ShowPair(m_selectedUser, m_selectedIsp);
    // Whole phrases, so that each language puts the name where its word order wants it.
    fraUser->setTitle(tr(" %1 statistics ").arg(titleText(m_selectedUser)));
    fraISP->setTitle(tr(" %1 statistics ").arg(titleText(m_selectedIsp)));
    const QString onlyOn = tr(" Only on %1 ").arg(titleText(m_selectedIsp));

    const Statistics::Table table =
        Statistics::Compute(m_engine.settings(), m_selectedUser, m_selectedIsp);
    for (int t = 0; t < Statistics::PeriodCount; ++t) {
        for (const Block &block : m_blocks[size_t(t)]) {
            const Statistics::Figures &figures = table[size_t(t)].*block.source;
            // The order must match m_rowCaptions, or figures would stand beside the wrong
            // captions. The pointers lead into the table, which outlives the loop, so no string is
            // copied.
            const std::array<const QString *, RowCount> shown = {
                &figures.time,     &figures.number, &figures.average,
                &figures.received, &figures.sent,   &figures.volume};
            for (int r = 0; r < RowCount; ++r)
                showFigure(block.values[size_t(r)], r, *shown[size_t(r)]);
            // Only the chosen-ISP frames carry a name in their title; the all-ISP ones keep the
            // caption they were built with.
            if (block.namesIsp)
                block.frame->setTitle(onlyOn);
        }
    }
}
