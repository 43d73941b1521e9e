#include "ui/blackbox/DaysView.h"

#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "blackbox/BlackBox.h"
#include "blackbox/LogReader.h"
#include "engine/Engine.h"
#include "ui/blackbox/DaysChart.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString hms(qint64 seconds)
{
    return FormatHmsCapped(seconds);
}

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
    picDays = new DaysChart(this);
    picDays->setObjectName(QStringLiteral("picDays"));
    lblDay = plainLabel(this, "lblDay");
    lblProjection = plainLabel(this, "lblProjection");
    lblDay->setBuddy(picDays);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picDays, 1);
    layout->addWidget(lblDay);
    layout->addWidget(lblProjection);

    connect(picDays, &DaysChart::selectedDayChanged, this,
            [this](QDate day) { lblDay->setText(picDays->dayText(day)); });
    ShowPair(QString(), QString());
}

void DaysView::ShowPair(const QString &user, const QString &isp)
{
    m_shown = !user.isEmpty() && !isp.isEmpty();
    if (!m_shown) {
        m_outlook = UsageOutlook{DaySeries{}, Projection{}};
        picDays->setSeries(DaySeries{}, -1, QDate());
        lblDay->clear();
        lblProjection->setText(tr("Choose a user and an ISP to see their days."));
        return;
    }
    Clock &clock = m_engine.clock();
    const QDate today = clock.today();
    const LogReader reader(locale(), today);
    m_outlook = UsageOutlook::For(m_engine.settings(), m_engine.blackBox(), reader, user, isp,
                                  today, clock.timeOfDay());
    picDays->setSeries(m_outlook.days, m_outlook.dayLimit, today);
    lblDay->setText(picDays->dayText(picDays->selectedDay()));
    lblProjection->setText(ProjectionText());
    picDays->setAccessibleDescription(picDays->accessibleDescription() + QLatin1Char(' ') +
                                      ProjectionText());
}

QString DaysView::ProjectionText() const
{
    if (!m_shown)
        return lblProjection->text();
    const Projection &p = m_outlook.projection;
    const BillingPeriods &periods = m_outlook.days.periods();
    const QString last = locale().toString(periods.nextStart.addDays(-1), QLocale::ShortFormat);
    QString text = tr("This billing period so far: %1, %2 a day. At that rate: %3 by %4.")
                       .arg(hms(m_outlook.used), hms(p.perDay), hms(p.projectedTotal), last);
    const QString limit = hms(m_outlook.periodLimit);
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
