/*
 * Presents a timer row to assistive technology as a single static text and outlines it while it
 * has the focus. The first row constructed installs a factory that makes a TimerRowAccessible for
 * a row on request; that object reads the name and value from the widget at each query. setName()
 * and setValue() pass real changes to announce(), which tells listeners to query again.
 */
#include "ui/main/TimerRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

// The row as one static text: its digit pictures are not children to a screen reader.
class TimerRowAccessible : public QAccessibleWidget
{
public:
    explicit TimerRowAccessible(TimerRow *row) : QAccessibleWidget(row, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        const auto *row = static_cast<const TimerRow *>(object());
        switch (t) {
        case QAccessible::Name:
            return row->spokenText();
        case QAccessible::Value:
            return row->value();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    // These three overrides have to agree: no children, no child at an index, and no index for a
    // child.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// Qt offers class names to the installed factories; null means this one does not handle the
// object. The string has to match the class name exactly, or the rows lose their custom interface.
QAccessibleInterface *timerRowFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TimerRow") && object && object->isWidgetType())
        return new TimerRowAccessible(static_cast<TimerRow *>(object));
    return nullptr;
}

} // namespace

TimerRow::TimerRow(const QString &name, QWidget *parent) : QWidget(parent), m_name(name)
{
    // A function-local static is initialised once, so further rows do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(timerRowFactory);
        return true;
    }();
    Q_UNUSED(installed)
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
}

void TimerRow::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    announce();
}

void TimerRow::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    announce();
}

QString TimerRow::spokenText() const
{
    return m_value.isEmpty() ? m_name : m_name + QLatin1Char(' ') + m_value;
}

void TimerRow::announce()
{
    // Nothing is lost by skipping the events, since a reader that starts later gets the current
    // text from the row itself.
    if (!QAccessible::isActive())
        return;
    // The spoken name contains the value, so a new value changes the name as well and both events
    // are sent.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleValueChangeEvent valued(this, m_value);
    QAccessible::updateAccessibility(&valued);
}

void TimerRow::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    // The focus shows as the row's outline in the highlight colour, over its grey frame.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    // A one-pixel outline reaches one pixel past the rectangle's width and height; for a row 100
    // wide, shrinking to 99 keeps the right edge at column 99, inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TimerRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TimerRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
