#include "ui/limits/HmsRow.h"

#include "engine/PairEdits.h"
#include "ui/common/Look.h"
#include "ui/limits/DialogLook.h"
#include "ui/limits/LimitRow.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

namespace {

constexpr std::array<int, 3> BarX = {90, 141, 186};
constexpr std::array<int, 3> LabelX = {108, 159, 204};
constexpr std::array<int, 3> LabelWidth = {28, 22, 22};
constexpr int BarWidth = 16;
// The check box and the labels sit on the row's line of text, 3 pixels below the bars' top.
using LimitRow::TextHeight;
using LimitRow::TextY;

// The bars run upside down (the top of a bar is its highest number, as on the labels beside
// them, so a bar's own value is its maximum less the number shown): a screen reader is told the
// number shown, and setting a value sets that number.
class ShownNumberBar : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ShownNumberBar(QScrollBar *bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(shown());
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return shown(); }
    void setCurrentValue(const QVariant &value) override
    {
        bar()->setValue(bar()->maximum() - value.toInt());
    }
    QVariant maximumValue() const override { return bar()->maximum() - bar()->minimum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    QScrollBar *bar() const { return static_cast<QScrollBar *>(widget()); }
    int shown() const { return bar()->maximum() - bar()->value(); }
};

const char *const ShownNumberProperty = "quorvelShownNumber";

QAccessibleInterface *accessibleBar(const QString &, QObject *object)
{
    auto *bar = qobject_cast<QScrollBar *>(object);
    if (bar && bar->property(ShownNumberProperty).toBool())
        return new ShownNumberBar(bar);
    return nullptr;
}

} // namespace

HmsRow::HmsRow(const QString &name, const QString &caption, int maxHours, int checkWidth,
               QWidget *parent)
    : QWidget(parent), m_maxHours(maxHours)
{
    setObjectName(QStringLiteral("hms") + name);
    resize(Width, Height);

    chk = LimitRow::MakeCheck(name, caption, checkWidth, this);
    connect(chk, &QCheckBox::toggled, this, [this](bool on) {
        for (QScrollBar *bar : vsb)
            bar->setEnabled(on);
    });

    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleBar);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    const std::array<int, 3> maxima = {maxHours, 59, 59};
    const std::array<QString, 3> parts = {tr("hours"), tr("minutes"), tr("seconds")};
    QFont digits = Look::SansFont(Look::Px975);
    digits.setBold(true);
    for (int i = 0; i < 3; ++i) {
        auto *bar = new QScrollBar(Qt::Vertical, this);
        bar->setObjectName(QStringLiteral("vsb%1%2").arg(name).arg(i));
        bar->setProperty(ShownNumberProperty, true);
        bar->setGeometry(BarX[size_t(i)], 0, BarWidth, Height);
        bar->setRange(0, maxima[size_t(i)]);
        bar->setSingleStep(1);
        bar->setPageStep(5);
        bar->setValue(maxima[size_t(i)]);
        bar->setEnabled(false);
        // A scroll bar takes no focus by default; these must move with the arrow keys.
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setAccessibleName(caption.trimmed().remove(QLatin1Char(':')) + QLatin1Char(' ') +
                               parts[size_t(i)]);
        vsb[size_t(i)] = bar;

        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbl%1%2").arg(name).arg(i));
        label->setGeometry(LabelX[size_t(i)], TextY, LabelWidth[size_t(i)], TextHeight);
        label->setFont(digits);
        label->setTextFormat(Qt::PlainText);
        Look::SetTextColour(label, DialogLook::DigitBlue);
        lbl[size_t(i)] = label;

        // valueChanged follows the thumb while it is dragged as well as every other move, so
        // the label reads the same during a drag and after it.
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { showNumber(i); });
        // Only the person moves a bar through an action (arrows, track, keys, wheel, drag).
        connect(bar, &QScrollBar::actionTriggered, this, [this] { m_moved = true; });
        showNumber(i);
    }
    setTabOrder(chk, vsb[0]);
    setTabOrder(vsb[0], vsb[1]);
    setTabOrder(vsb[1], vsb[2]);
}

QString HmsRow::LabelText(int index, int number)
{
    return QStringLiteral("%1").arg(number, index == 0 ? 3 : 2, 10, QLatin1Char('0'));
}

int HmsRow::number(int index) const
{
    const QScrollBar *bar = vsb[size_t(index)];
    return bar->maximum() - bar->value();
}

void HmsRow::showNumber(int index)
{
    const QString text = LabelText(index, number(index));
    lbl[size_t(index)]->setText(text);
    vsb[size_t(index)]->setAccessibleDescription(text);
}

void HmsRow::setSeconds(qint32 seconds)
{
    std::optional<HmsParts> parts = SplitSeconds(seconds, m_maxHours);
    m_unshown.reset();
    m_moved = false;
    if (!parts) {
        m_unshown = seconds;
        parts = seconds < 0 ? HmsParts{0, 0, 0} : HmsParts{m_maxHours, 59, 59};
        chk->setToolTip(tr("The stored value, %n second(s), is outside what this row can show. It "
                           "stays as it is unless you move the bars.",
                           nullptr, seconds));
    } else {
        chk->setToolTip(QString());
    }
    vsb[0]->setValue(vsb[0]->maximum() - parts->hours);
    vsb[1]->setValue(vsb[1]->maximum() - parts->minutes);
    vsb[2]->setValue(vsb[2]->maximum() - parts->seconds);
}

qint32 HmsRow::seconds() const
{
    return HmsParts{number(0), number(1), number(2)}.total();
}

std::optional<qint32> HmsRow::value() const
{
    if (!isChecked())
        return std::nullopt;
    if (keepsUnshownValue())
        return m_unshown;
    return seconds();
}

bool HmsRow::isChecked() const
{
    return chk->isChecked();
}

void HmsRow::setChecked(bool checked)
{
    chk->setChecked(checked);
}
