#pragma once

#include "base/Outcome.h"
#include "engine/PairEdits.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// One data volume row of the time limit dialog: a check box that switches the row on, a number
// and its unit (MB or GB, decimal: 1 MB = 10^6 bytes). It spans the dialog's width, 22 pixels
// high, with the check box at x 15 like the time rows. Controls are named chk<name>,
// spn<name> and cbo<name>.
class VolumeRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 237;
    static constexpr int Height = 22;

    VolumeRow(const QString &name, const QString &caption, int checkWidth,
              QWidget *parent = nullptr);

    // Shows a limit of bytes, in the unit that gives a whole number (ShownVolume). A limit the
    // number cannot show to the byte is kept as it is until the number or the unit is changed.
    void setBytes(qint64 bytes);
    // What the row stands for: nullopt unchecked, else its bytes, or why the number is not a
    // limit.
    Result<std::optional<qint64>> value() const;

    bool isChecked() const;
    void setChecked(bool checked);

    QCheckBox *chk = nullptr;
    QDoubleSpinBox *spn = nullptr;
    QComboBox *cbo = nullptr;

private:
    VolumeUnit unit() const;

    std::optional<qint64> m_loaded;
    bool m_changed = false;
};
