#include "ui/limits/VolumeRow.h"

#include "ui/common/Look.h"
#include "ui/limits/DialogLook.h"
#include "ui/limits/LimitRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>

namespace {

constexpr int SpinX = 104;
constexpr int SpinWidth = 76;
constexpr int UnitX = 184;
constexpr int UnitWidth = 46;
// MB to the kilobyte; a stored limit finer than that is kept as it is (see setBytes).
constexpr int Decimals = 3;
// Far enough past the largest count in GB that a number too large is refused with a message,
// rather than silently held at the box's end.
constexpr double LargestNumber = 1e13;

} // namespace

VolumeRow::VolumeRow(const QString &name, const QString &caption, int checkWidth, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vol") + name);
    resize(Width, Height);

    chk = LimitRow::MakeCheck(name, caption, checkWidth, this);

    const QString what = caption.trimmed().remove(QLatin1Char(':'));
    const QString help = tr("Data received and sent together. Decimal units, as providers bill: "
                            "1 MB = 1,000,000 bytes, 1 GB = 1,000,000,000 bytes.");
    chk->setToolTip(help);

    spn = new QDoubleSpinBox(this);
    spn->setObjectName(QStringLiteral("spn") + name);
    spn->setGeometry(SpinX, 0, SpinWidth, Height);
    spn->setFont(Look::SansFont(Look::Px825));
    spn->setDecimals(Decimals);
    spn->setRange(0, LargestNumber);
    spn->setEnabled(false);
    spn->setAccessibleName(tr("%1 limit").arg(what));
    spn->setToolTip(help);

    cbo = new QComboBox(this);
    cbo->setObjectName(QStringLiteral("cbo") + name);
    cbo->setGeometry(UnitX, 0, UnitWidth, Height);
    cbo->setFont(Look::SansFont(Look::Px825));
    cbo->addItem(tr("MB"), int(VolumeUnit::MB));
    cbo->addItem(tr("GB"), int(VolumeUnit::GB));
    cbo->setEnabled(false);
    cbo->setAccessibleName(tr("%1 unit").arg(what));
    cbo->setToolTip(help);

    connect(chk, &QCheckBox::toggled, this, [this](bool on) {
        spn->setEnabled(on);
        cbo->setEnabled(on);
    });
    // Only the person's changes count: setBytes() sets both before it remembers the bytes.
    connect(spn, &QDoubleSpinBox::valueChanged, this, [this] { m_changed = true; });
    connect(cbo, &QComboBox::currentIndexChanged, this, [this] { m_changed = true; });

    setTabOrder(chk, spn);
    setTabOrder(spn, cbo);
}

VolumeUnit VolumeRow::unit() const
{
    return VolumeUnit(cbo->currentData().toInt());
}

void VolumeRow::setBytes(qint64 bytes)
{
    const VolumeAmount shown = ShownVolume(bytes);
    cbo->setCurrentIndex(cbo->findData(int(shown.unit)));
    spn->setValue(shown.amount);
    m_loaded = bytes;
    m_changed = false;
}

Result<std::optional<qint64>> VolumeRow::value() const
{
    if (!isChecked())
        return std::optional<qint64>();
    // A stored limit goes back as it is; one of no bytes (written by hand) is refused as a
    // typed 0 is.
    if (m_loaded && !m_changed && *m_loaded > 0)
        return std::optional<qint64>(*m_loaded);
    const Result<qint64> bytes = VolumeBytes(spn->value(), unit());
    if (!bytes)
        return Result<std::optional<qint64>>::Failed(bytes.problem());
    return std::optional<qint64>(*bytes);
}

bool VolumeRow::isChecked() const
{
    return chk->isChecked();
}

void VolumeRow::setChecked(bool checked)
{
    chk->setChecked(checked);
}
