#include "ui/blackbox/frmBlackbox.h"

#include "ui/blackbox/LogExport.h"

#include "accounts/Accounts.h"
#include "base/Clock.h"
#include "base/IspName.h"
#include "engine/Engine.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "ui/blackbox/BlackBoxPrinting.h"
#include "ui/blackbox/LogLinesModel.h"
#include "ui/blackbox/NameBoxes.h"
#include "ui/blackbox/frmMoreStats.h"
#include "ui/common/Messages.h"
#include "ui/common/WindowServices.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Every row of a log list is as wide as its longest line: with uniform row sizes the view asks
// one row for its size, and that row is the longest one, so the list scrolls sideways instead of
// cutting lines short (and their "*" mark with them).
class LogLineDelegate : public QStyledItemDelegate
{
public:
    LogLineDelegate(const LogLinesModel &model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int widest = m_model.widestRow();
        const QModelIndex longest = widest >= 0 ? index.siblingAtRow(widest) : index;
        QSize size = QStyledItemDelegate::sizeHint(option, longest);
        // The longest line in characters need not be the widest drawn: room for a few more.
        size.rwidth() += 4 * option.fontMetrics.averageCharWidth();
        return size;
    }

private:
    const LogLinesModel &m_model;
};

} // namespace

frmBlackbox::frmBlackbox(Engine &engine, const QString &viewingUser, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_engine(engine),
      m_viewingUser(viewingUser), m_ticket(engine)
{
    setObjectName(QStringLiteral("frmBlackbox"));
    setWindowTitle(tr("Black box"));
    buildControls();
    fillLists();
    // At least the designed size, or what the user's font needs when that is more; the person
    // may make it larger to see long lines whole, and it opens again at the size left.
    ensurePolished();
    layout()->activate();
    const QSize least = QSize(Width, Height).expandedTo(sizeHint());
    setMinimumSize(least);
    const QSize stored(m_engine.settings().GetBlackboxWidth().value_or(0),
                       m_engine.settings().GetBlackboxHeight().value_or(0));
    QSize shown = least.expandedTo(stored);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        shown = shown.boundedTo(screen->availableGeometry().size()).expandedTo(least);
    resize(shown);
    m_openedSize = shown;
    CenterForm(this);
}

void frmBlackbox::done(int result)
{
    // Only a size the person chose is stored: a viewer looked at and closed changes nothing. A
    // size that cannot be stored is only forgotten; the window closes all the same.
    if (size() != m_openedSize)
        m_engine.StoreBlackBoxSize(size());
    QDialog::done(result);
}

void frmBlackbox::buildControls()
{
    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    const auto logView = [this](const char *name, LogLinesModel *model, const QString &accessible) {
        auto *view = new QListView(this);
        view->setObjectName(QLatin1String(name));
        view->setModel(model);
        // Every row is one line of the same font: the view need not measure each of them.
        view->setUniformItemSizes(true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setItemDelegate(new LogLineDelegate(*model, view));
        view->setTextElideMode(Qt::ElideNone);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setAccessibleName(accessible);
        return view;
    };

    lblNote = label("lblNote",
                    tr("Note: An * means that Quorvel has been stopped during this connection."));
    lblNoteSuite = label("lblNoteSuite", tr("The connection time is probably higher."));
    lblUser = label("lblUser", tr("&User:"));
    lblISP = label("lblISP", tr("&ISP:"));

    lstUser = new QComboBox(this);
    lstUser->setObjectName(QStringLiteral("lstUser"));
    lstUser->setEnabled(false);
    lstUser->setAccessibleName(tr("User"));
    lblUser->setBuddy(lstUser);
    lstISP = new QComboBox(this);
    lstISP->setObjectName(QStringLiteral("lstISP"));
    lstISP->setAccessibleName(tr("ISP"));
    lblISP->setBuddy(lstISP);

    m_current = new LogLinesModel(this);
    m_previous = new LogLinesModel(this);
    const QString header = tr("  Date         Start       End      Length");
    tabBBox = new QTabWidget(this);
    tabBBox->setObjectName(QStringLiteral("tabBBox"));
    tabBBox->setAccessibleName(tr("Billing periods"));
    struct Tab
    {
        QLabel *frmBlackbox::*header;
        const char *headerName;
        QListView *frmBlackbox::*list;
        const char *listName;
        LogLinesModel *model;
        QString caption;
    };
    const Tab tabs[] = {
        {&frmBlackbox::lblHeader, "lblHeader", &frmBlackbox::lstLog, "lstLog", m_current,
         tr("Current month")},
        {&frmBlackbox::lblHeader2, "lblHeader2", &frmBlackbox::lstLog2, "lstLog2", m_previous,
         tr("Last month")},
    };
    for (const Tab &tab : tabs) {
        auto *page = new QWidget(tabBBox);
        auto *layout = new QVBoxLayout(page);
        QLabel *heading = label(tab.headerName, header);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        QListView *view = logView(tab.listName, tab.model, tab.caption);
        layout->addWidget(heading);
        layout->addWidget(view, 1);
        this->*tab.header = heading;
        this->*tab.list = view;
        tabBBox->addTab(page, tab.caption);
    }
    tabBBox->setCurrentIndex(LastMonthTab);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdMoreStat = new QPushButton(tr("&Statistics"), this);
    cmdMoreStat->setObjectName(QStringLiteral("cmdMoreStat"));
    cmdMoreStat->setAutoDefault(false);
    cmdPrint = new QPushButton(tr("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setAutoDefault(false);
    // OK is the default and the cancel button: Enter and Escape both close.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdMoreStat, &QPushButton::clicked, this, &frmBlackbox::showStatistics);
    connect(cmdPrint, &QPushButton::clicked, this, &frmBlackbox::print);
    // Both periods' lines of the box shown, as CSV (docs/export.md).
    cmdExport = new QPushButton(tr("&Export…"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setAutoDefault(false);
    cmdExport->setEnabled(false);
    connect(cmdExport, &QPushButton::clicked, this,
            [this] { LogExport::AskAndWrite(this, m_engine, shownUser(), shownIsp()); });

    auto *choice = new QHBoxLayout;
    choice->addWidget(lblUser);
    choice->addWidget(lstUser, 1);
    choice->addSpacing(12);
    choice->addWidget(lblISP);
    choice->addWidget(lstISP, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addStretch(1);
    buttons->addWidget(cmdMoreStat);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdExport);

    auto *noteSuite = new QHBoxLayout;
    noteSuite->addSpacing(lblNote->fontMetrics().horizontalAdvance(tr("Note: ")));
    noteSuite->addWidget(lblNoteSuite, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(tabBBox, 1);
    layout->addWidget(lblNote);
    layout->addLayout(noteSuite);
    layout->addLayout(buttons);

    // Tab follows the order the controls were made in, which is the reading order: user, ISP,
    // the tabs, the list in front, then the buttons. (Qt's setTabOrder through a tab control
    // cut the lists and the buttons out of the chain altogether.)
}

void frmBlackbox::fillLists()
{
    // What is chosen is decided below.
    FillNameBoxes(m_engine.settings(), lstUser, lstISP);
    connect(lstUser, &QComboBox::currentIndexChanged, this, &frmBlackbox::selectionChanged);
    connect(lstISP, &QComboBox::currentIndexChanged, this, &frmBlackbox::selectionChanged);
    if (m_viewingUser == SupervisorName && lstUser->count() > 0) {
        lstUser->setEnabled(true);
        const QSignalBlocker blockUsers(lstUser);
        lstUser->setCurrentIndex(0);
    }
    if (lstISP->count() > 0)
        lstISP->setCurrentIndex(0);
}

QString frmBlackbox::shownUser() const
{
    if (m_viewingUser == SupervisorName && lstUser->currentIndex() >= 0)
        return lstUser->currentText();
    return m_viewingUser;
}

QString frmBlackbox::shownIsp() const
{
    return lstISP->currentIndex() >= 0 ? lstISP->currentText() : QString();
}

QStringList frmBlackbox::items(int tab) const
{
    return (tab == CurrentMonthTab ? m_current : m_previous)->lines();
}

void frmBlackbox::selectionChanged()
{
    cmdExport->setEnabled(lstISP->currentIndex() >= 0);
    if (lstISP->currentIndex() < 0) {
        m_current->setLines(LogText());
        m_previous->setLines(LogText());
        return;
    }
    LoadBlackBox(shownUser(), shownIsp());
}

void frmBlackbox::LoadBlackBox(const QString &user, const QString &isp)
{
    BlackBoxContents contents =
        BlackBoxReader(m_engine.blackBox(), m_engine.settings()).LoadBlackBox(user, isp);
    m_current->setLines(std::move(contents.current));
    m_previous->setLines(std::move(contents.previous));
}

void frmBlackbox::print()
{
    if (ShowMessage(this, QMessageBox::Information, tr("Print"),
                    tr("Make sure your printer is online then click ok")) != QMessageBox::Ok)
        return;
    const int tab = tabBBox->currentIndex();
    // The box printed is the one shown: the chosen user's, or the viewer's own.
    const QString user = shownUser();
    const QStringList lines =
        BlackBoxReader(m_engine.blackBox(), m_engine.settings())
            .PrintedLines(tab == CurrentMonthTab ? BlackBoxTab::CurrentMonth
                                                 : BlackBoxTab::LastMonth,
                          m_engine.clock().today(), user, shownIsp(), items(tab));
    const PrintOutcome outcome = PrintLinesOnDefaultPrinter(lines, tr("Black box"));
    if (outcome == PrintOutcome::Printed)
        return;
    const QString why =
        outcome == PrintOutcome::NoDestination
            ? tr("The system has no default printer. Choose one in the system's printer "
                 "settings, then press Print again.")
        : outcome == PrintOutcome::NoPrinting
            ? tr("Printing is not installed with this Quorvel: its printing module is "
                 "missing or cannot be loaded. Install Quorvel again, then press Print again.")
        : outcome == PrintOutcome::NoAnswer
            ? tr("The print server did not answer. The document may still be printed once it "
                 "answers; check the print queue in the system's printer settings before "
                 "pressing Print again.")
            : tr("The default printer did not take the document. Check that it is connected "
                 "and accepting jobs in the system's printer settings, then press Print again.");
    ShowMessageExplained(this, QMessageBox::Critical, tr("Error"), tr("Couldn't print"), why);
}

void frmBlackbox::showStatistics()
{
    frmMoreStats statistics(m_engine, m_viewingUser, this);
    statistics.exec();
}
