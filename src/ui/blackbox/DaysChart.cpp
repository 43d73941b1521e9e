/*
 * Draws one bar per day over two billing periods, lets a day be chosen by key or mouse, and gives
 * the same figures in words for assistive technology. setSeries() stores the data, and the
 * geometry is worked out from it afresh at each use: scale() gives the top value, plotRect()
 * leaves room for its labels, and yFor() and barRect() turn amounts and days into pixels. Keys,
 * mouse and new data all choose a day through setSelectedDay(), which keeps it within the series,
 * repaints and emits the signal.
 */
#include "ui/blackbox/DaysChart.h"

#include "base/ByteFormat.h"
#include "base/DurationFormat.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 Hour = 3600;

// A colour halfway between two of the palette's, so the previous period's bars stand back from
// the current one's on a light and on a dark palette alike.
QColor between(const QColor &a, const QColor &b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Whole hours, rounded down: 5400 seconds give "1 h".
QString hoursLabel(qint64 seconds)
{
    return QCoreApplication::translate("DaysChart", "%1 h").arg(seconds / Hour);
}

// The smallest of 1, 2 and 5 times a power of ten that holds `top` bytes, at least a megabyte.
qint64 byteScale(qint64 top)
{
    // For 12,000,000 the steps 1, 2 and 5 million are too small, then 10 million is too, and 20
    // million is returned.
    for (qint64 decade = 1'000'000;; decade *= 10) {
        for (const qint64 step : {1, 2, 5}) {
            if (step * decade >= top)
                return step * decade;
        }
        // Stops before the multiplication can overflow. The last decade tried is 10^17, so a top
        // above 5 * 10^17 gets the largest qint64 as its scale.
        if (decade > std::numeric_limits<qint64>::max() / 100)
            return std::numeric_limits<qint64>::max();
    }
}

} // namespace

DaysChart::DaysChart(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets both Tab and a click give the chart the focus, without which
    // keyPressEvent() would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Connection time per day"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    updateAccessibleText();
}

void DaysChart::setSeries(const DaySeries &series, qint64 dayLimit, QDate today, Amount amount)
{
    m_series = series;
    m_dayLimit = dayLimit;
    m_amount = amount;
    setAccessibleName(amount == Amount::Volume ? tr("Data volume per day")
                                               : tr("Connection time per day"));
    m_today = today;
    // Cleared so that choosing the same date again is not taken for no change: the signal must go
    // out, because the day's amount may differ in the new data. The series, limit and amount are
    // stored before this, since a slot may call dayText() at once.
    m_selected = QDate();
    setSelectedDay(today.isValid() && today >= series.first() && today <= series.last()
                       ? today
                       : series.last());
    // Needed for an empty series, where setSelectedDay() returns without touching the texts.
    updateAccessibleText();
    update();
}

void DaysChart::setSelectedDay(QDate day)
{
    if (m_series.size() == 0 || !day.isValid())
        return;
    // A day outside the series moves to the nearest end. Left on the first day therefore gives the
    // same day again, and the next test returns without a signal.
    day = std::clamp(day, m_series.first(), m_series.last());
    if (day == m_selected)
        return;
    m_selected = day;
    updateAccessibleText();
    update();
    Q_EMIT selectedDayChanged(day);
}

std::optional<qint64> DaysChart::valueOf(QDate day) const
{
    if (m_amount == Amount::Volume)
        return m_series.bytes(day);
    return m_series.seconds(day);
}

QString DaysChart::amountText(qint64 value) const
{
    return m_amount == Amount::Volume ? FormatBytes(value) : FormatHmsCapped(value);
}

QString DaysChart::dayText(QDate day) const
{
    // An unknown amount is kept apart from zero: it reads "not available", while a day without use
    // shows a zero amount.
    const std::optional<qint64> value = valueOf(day);
    return tr("%1 %2: %3")
        .arg(locale().dayName(day.dayOfWeek(), QLocale::ShortFormat),
             locale().toString(day, QLocale::ShortFormat),
             value ? amountText(*value) : tr("not available"));
}

QString DaysChart::summary() const
{
    if (m_series.size() == 0)
        return tr("No days to show.");
    const BillingPeriods &p = m_series.periods();
    const auto total = [this](QDate from, QDate to) {
        const std::optional<qint64> sum =
            m_amount == Amount::Volume ? m_series.totalBytes(from, to) : m_series.total(from, to);
        return sum ? amountText(*sum) : tr("not available");
    };
    // The previous period ends on the day before currentStart, so that no day is counted in both.
    // With starts on 1 March and 1 April its total covers 1 to 31 March.
    QString text = tr("Previous billing period from %1: %2. Current billing period from %3: %4.")
                       .arg(locale().toString(p.previousStart, QLocale::ShortFormat),
                            total(p.previousStart, p.currentStart.addDays(-1)),
                            locale().toString(p.currentStart, QLocale::ShortFormat),
                            total(p.currentStart, m_series.last()));
    // Zero is a real limit; negative values mean none.
    if (m_dayLimit >= 0)
        text += QLatin1Char(' ') + tr("Day limit: %1.").arg(amountText(m_dayLimit));
    return text;
}

void DaysChart::updateAccessibleText()
{
    setAccessibleDescription(
        summary() + (m_selected.isValid()
                         ? QLatin1Char(' ') + tr("Chosen day: %1.").arg(dayText(m_selected))
                         : QString()));
    setToolTip(m_selected.isValid() ? dayText(m_selected) : QString());
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// Takes the day limit in with the bars, so that its line falls inside the plot. The result is at
// least one hour or 1,000,000 bytes, which lets yFor() divide by it. For time it rounds up: 5000
// seconds give (5000 + 3599) / 3600 = 2 hours, so 7200.
qint64 DaysChart::scale() const
{
    qint64 top = std::max<qint64>(m_dayLimit, 0);
    for (qsizetype i = 0; i < m_series.size(); ++i)
        top = std::max(top, m_amount == Amount::Volume ? m_series.bytesAt(i).value_or(0)
                                                       : m_series.secondsAt(i));
    if (m_amount == Amount::Volume)
        return byteScale(top);
    // Whole hours, at least one.
    return std::max<qint64>((top + Hour - 1) / Hour, 1) * Hour;
}

QString DaysChart::scaleLabel(qint64 value) const
{
    return m_amount == Amount::Volume ? FormatBytes(value) : hoursLabel(value);
}

QRect DaysChart::plotRect() const
{
    const QFontMetrics metrics(font());
    // Both labels are measured, since the text for half the scale can be wider than the one for
    // the top.
    const int left = std::max(metrics.horizontalAdvance(scaleLabel(scale())),
                              metrics.horizontalAdvance(scaleLabel(scale() / 2))) +
                     8;
    // The bottom margin holds the day labels. The top one is about half a line, because the
    // topmost scale label is centred on the plot's upper edge. Width and height stay at least 1,
    // even in a tiny widget.
    const int bottom = metrics.height() + 6;
    const int top = metrics.height() / 2 + 2;
    return QRect(left, top, std::max(width() - left - 4, 1), std::max(height() - top - bottom, 1));
}

int DaysChart::yFor(qint64 value) const
{
    const QRect plot = plotRect();
    const qint64 top = scale();
    const double share = double(std::clamp<qint64>(value, 0, top)) / double(top);
    // A plot of height h has h - 1 steps between its first and last pixel row. With a height of
    // 101, half the scale lies 50 pixels above the bottom and the full scale falls on plot.top().
    return plot.bottom() - int(share * (plot.height() - 1) + 0.5);
}

QRect DaysChart::barRect(QDate day) const
{
    if (m_series.size() == 0 || day < m_series.first() || day > m_series.last())
        return QRect();
    const QRect plot = plotRect();
    // Both edges are computed from the fractional slot width, so rounding does not add up across
    // the chart. With 300 pixels for 60 days a slot is 5 wide: the day at index 3 spans offsets 15
    // to 18, and 19 stays blank as the gap. Slots under 4 pixels have no gap, and a bar is never
    // narrower than one pixel.
    const double slot = double(plot.width()) / double(m_series.size());
    const double index = double(m_series.first().daysTo(day));
    const int x0 = plot.left() + int(index * slot);
    const int x1 = plot.left() + int((index + 1) * slot) - 1;
    const int gap = slot >= 4 ? 1 : 0;
    const int y = yFor(valueOf(day).value_or(0));
    return QRect(QPoint(x0, y), QPoint(std::max(x0, x1 - gap), plot.bottom()));
}

int DaysChart::limitY() const
{
    return m_dayLimit < 0 ? -1 : yFor(m_dayLimit);
}

QSize DaysChart::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(std::max<int>(60 * 6, metrics.horizontalAdvance(QLatin1Char('0')) * 60),
                 metrics.height() * 10);
}

QSize DaysChart::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(QLatin1Char('0')) * 30, metrics.height() * 6);
}

void DaysChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    const QRect plot = plotRect();
    const QColor text = pal.color(QPalette::Text);
    const QColor current = pal.color(QPalette::Highlight);
    const QColor previous = between(text, pal.color(QPalette::Base));

    // Axis and the scale: bottom, middle and top.
    painter.setPen(text);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    const QFontMetrics metrics(font());
    const qint64 top = scale();
    // The labels show whole hours, so the middle mark must stand on one: with a top of 3 hours it
    // is drawn at 1 hour, not at 1.5. With a top of 1 hour it falls on the zero mark.
    const qint64 middle = m_amount == Amount::Volume ? top / 2 : top / Hour / 2 * Hour;
    for (const qint64 mark : {qint64(0), middle, top}) {
        const int y = yFor(mark);
        const QRect label(0, y - metrics.height() / 2, plot.left() - 4, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, scaleLabel(mark));
    }

    // The axis and scale are drawn even without data; what follows needs at least one day.
    if (m_series.size() == 0)
        return;
    const QDate currentStart = m_series.periods().currentStart;
    for (QDate day = m_series.first(); day <= m_series.last(); day = day.addDays(1)) {
        const QRect bar = barRect(day);
        // barRect() gives a zero or unknown amount a height of one pixel, so such days are skipped
        // here.
        if (valueOf(day).value_or(0) > 0)
            painter.fillRect(bar, day >= currentStart ? current : previous);
    }

    // Day labels: where each period begins, and today.
    for (const QDate day : {m_series.first(), currentStart, m_today}) {
        if (!day.isValid() || day < m_series.first() || day > m_series.last())
            continue;
        const QRect bar = barRect(day);
        const QString label = locale().toString(day, QStringLiteral("d MMM"));
        // Near the right edge the label is pulled left to stay readable, while the tick below
        // still marks the bar's own edge.
        const int x = std::min(bar.left(), width() - metrics.horizontalAdvance(label) - 1);
        painter.setPen(text);
        painter.drawText(QPoint(x, plot.bottom() + 3 + metrics.ascent()), label);
        painter.drawLine(bar.left(), plot.bottom(), bar.left(), plot.bottom() + 3);
    }

    if (m_dayLimit >= 0) {
        QPen pen(text, 1, Qt::DashLine);
        painter.setPen(pen);
        const int y = limitY();
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(text);
        const QString label = tr("day limit");
        // A limit near the top would push the label out of the widget, so its baseline stays at
        // least one ascent down.
        painter.drawText(QPoint(plot.right() - metrics.horizontalAdvance(label) - 2,
                                std::max(y - 2, metrics.ascent())),
                         label);
    }

    // The chosen day: an outline in the text colour, wide enough to see on any bar.
    if (m_selected.isValid()) {
        const QRect bar = barRect(m_selected);
        // The outline spans the full plot height, so a day without a bar can be seen as chosen
        // too. It is drawn last, over the bars and the limit line.
        QRect outline(bar.left() - 1, plot.top(), bar.width() + 1, plot.height());
        painter.setPen(QPen(text, hasFocus() ? 2 : 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline);
    }
}

void DaysChart::keyPressEvent(QKeyEvent *event)
{
    // No day is chosen while the series is empty; the key then goes to the base class, which
    // leaves it to the parent.
    if (!m_selected.isValid()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        setSelectedDay(m_selected.addDays(-1));
        break;
    case Qt::Key_Right:
        setSelectedDay(m_selected.addDays(1));
        break;
    case Qt::Key_Home:
        setSelectedDay(m_series.first());
        break;
    case Qt::Key_End:
        setSelectedDay(m_series.last());
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the selection was already at an end, so that the arrow key does not pass
    // to the parent widget.
    event->accept();
}

void DaysChart::mousePressEvent(QMouseEvent *event)
{
    const QRect plot = plotRect();
    if (m_series.size() > 0 && plot.width() > 0) {
        const int x = std::clamp(event->position().toPoint().x(), plot.left(), plot.right());
        // The clamped offset is at most width - 1, so the index stays below the number of days.
        // With 300 pixels for 60 days, a click 17 pixels in gives 17 * 60 / 300 = 3, the fourth
        // day, which agrees with barRect().
        const qint64 index = qint64(x - plot.left()) * m_series.size() / plot.width();
        setSelectedDay(m_series.first().addDays(index));
    }
    QWidget::mousePressEvent(event);
}

void DaysChart::changeEvent(QEvent *event)
{
    // Colours and font measures are read at each paint, so a repaint is enough to take up the
    // change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}
