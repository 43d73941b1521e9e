/*
 * Shows the days of one user and ISP as a chart, with the chosen day and a projection for the
 * billing period in words below it. ShowPair() works out the figures for both time and volume and
 * keeps them in m_outlook; showAmount() then puts the one picked by the radio buttons into the
 * chart and labels. Switching the amount runs showAmount() alone, so the log is not read again.
 * m_shown tells whether a pair is on display.
 */
#include "ui/blackbox/DaysView.h"

#include "base/ByteFormat.h"
#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "blackbox/BlackBox.h"
#include "blackbox/LogReader.h"
#include "engine/Engine.h"
#include "ui/blackbox/DaysChart.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The texts hold user and ISP names: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

DaysView::DaysView(Engine &engine, QWidget *parent) : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("DaysView"));
    optTime = new QRadioButton(tr("Connection &time"), this);
    optTime->setObjectName(QStringLiteral("optTime"));
    optTime->setChecked(true);
    optVolume = new QRadioButton(tr("Data &volume"), this);
    optVolume->setObjectName(QStringLiteral("optVolume"));
    // The group makes the two buttons exclusive, which the single connection to optVolume below
    // relies on.
    auto *amounts = new QButtonGroup(this);
    amounts->addButton(optTime);
    amounts->addButton(optVolume);
    picDays = new DaysChart(this);
    picDays->setObjectName(QStringLiteral("picDays"));
    lblDay = plainLabel(this, "lblDay");
    lblProjection = plainLabel(this, "lblProjection");
    lblDay->setBuddy(picDays);

    auto *choice = new QHBoxLayout;
    choice->addWidget(optTime);
    choice->addWidget(optVolume);
    choice->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(picDays, 1);
    layout->addWidget(lblDay);
    layout->addWidget(lblProjection);

    connect(picDays, &DaysChart::selectedDayChanged, this,
            [this](QDate day) { lblDay->setText(picDays->dayText(day)); });
    // optVolume changes state whichever way the choice goes, so optTime needs no connection.
    // Without a pair there is nothing to redraw, and the prompt text stays.
    connect(optVolume, &QRadioButton::toggled, this, [this] {
        if (m_shown)
            showAmount();
    });
    // Starts in the state without a pair. It writes to the chart and both labels, so they must
    // exist by now.
    ShowPair(QString(), QString());
}

void DaysView::ShowPair(const QString &user, const QString &isp)
{
    m_shown = !user.isEmpty() && !isp.isEmpty();
    if (!m_shown) {
        // Emptied so that no figures of the previous pair stay behind.
        m_outlook = UsageOutlook{DaySeries{}, {}, {}};
        picDays->setSeries(DaySeries{}, -1, QDate());
        // An empty series makes the chart emit no selectedDayChanged, so the label would keep the
        // old day's text if it were not cleared here.
        lblDay->clear();
        lblProjection->setText(tr("Choose a user and an ISP to see their days."));
        return;
    }
    Clock &clock = m_engine.clock();
    // Read once and passed on, so that the reader, the outlook and the chart agree on which day is
    // today. It is kept in m_today for later switches of the amount.
    const QDate today = clock.today();
    const LogReader reader(locale(), today);
    m_outlook = UsageOutlook::For(m_engine.settings(), m_engine.blackBox(), reader, user, isp,
                                  today, clock.timeOfDay());
    m_today = today;
    showAmount();
}

const UsageOutlook::Amount &DaysView::shownAmount() const
{
    return optVolume->isChecked() ? m_outlook.volume : m_outlook.time;
}

void DaysView::showAmount()
{
    // Taken before setSeries(), which moves the selection to today or the last day. As ShowPair()
    // comes through here too, the day also carries over to another pair if its series contains it.
    const QDate chosen = picDays->selectedDay();
    picDays->setSeries(m_outlook.days, shownAmount().dayLimit, m_today,
                       optVolume->isChecked() ? DaysChart::Amount::Volume
                                              : DaysChart::Amount::Time);
    // Switching between time and volume keeps the day the user was looking at.
    if (chosen.isValid() && chosen >= m_outlook.days.first() && chosen <= m_outlook.days.last())
        picDays->setSelectedDay(chosen);
    lblDay->setText(picDays->dayText(picDays->selectedDay()));
    lblProjection->setText(ProjectionText());
    picDays->setAccessibleDescription(picDays->accessibleDescription() + QLatin1Char(' ') +
                                      ProjectionText());
}

QString DaysView::ProjectionText() const
{
    // Without a pair this gives back what the label already says, which is the prompt set by
    // ShowPair().
    if (!m_shown)
        return lblProjection->text();
    const UsageOutlook::Amount &amount = shownAmount();
    const Projection &p = amount.projection;
    // The chart formats in the amount it shows at the moment, so setSeries() must have run with
    // the new amount before this, as showAmount() does.
    const auto amountText = [this](qint64 value) { return picDays->amountText(value); };
    const BillingPeriods &periods = m_outlook.days.periods();
    // nextStart belongs to the following period: if that begins on 1 April, the text names 31
    // March.
    const QString last = locale().toString(periods.nextStart.addDays(-1), QLocale::ShortFormat);
    QString text =
        tr("This billing period so far: %1, %2 a day. At that rate: %3 by %4.")
            .arg(amountText(amount.used), amountText(p.perDay), amountText(p.projectedTotal), last);
    const QString limit = amountText(amount.periodLimit);
    // One sentence about the month limit is added for each case. p.limitDay is read for
    // WithinPeriod alone, where the limit falls inside the current period.
    switch (p.limit) {
    case Projection::Limit::None:
        text += QLatin1Char(' ') + tr("No month limit is set.");
        break;
    case Projection::Limit::Reached:
        text += QLatin1Char(' ') + tr("The month limit of %1 is reached.").arg(limit);
        break;
    case Projection::Limit::WithinPeriod:
        text +=
            QLatin1Char(' ') + tr("The month limit of %1 would be reached on %2.")
                                   .arg(limit, locale().toString(p.limitDay, QLocale::ShortFormat));
        break;
    case Projection::Limit::AfterPeriod:
        text += QLatin1Char(' ') +
                tr("The month limit of %1 would not be reached in this period.").arg(limit);
        break;
    case Projection::Limit::NoUsage:
        text += QLatin1Char(' ') +
                tr("The month limit is %1; nothing is used yet to reckon when.").arg(limit);
        break;
    }
    return text;
}
