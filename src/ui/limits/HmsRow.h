#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QScrollBar;

// One hours / minutes / seconds row of the time limit and timers adjustment dialogs: a check
// box that switches the row on, and three vertical scroll bars, each with a label showing its
// number. A bar's number is its maximum minus its position, so the top is the largest, the up
// arrow adds 1 and a click in the track 5. The row stands for 3600 h + 60 m + s seconds.
//
// The row's widget spans the dialog's width, 22 pixels high, with its controls where the dialog
// wants them: the check box at x 15, the bars at x 90, 141 and 186, their labels beside them.
// Controls are named chk<name>, vsb<name>0..2 and lbl<name>0..2.
class HmsRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 237;
    static constexpr int Height = 22;

    HmsRow(const QString &name, const QString &caption, int maxHours, int checkWidth,
           QWidget *parent = nullptr);

    int maxHours() const { return m_maxHours; }

    // Sets the bars to the value. A value the row cannot show (negative, or past its largest)
    // puts the bars at the nearest end and is kept as it is: value() gives it back until a bar
    // is moved by hand.
    void setSeconds(qint32 seconds);
    // The row's seconds as its bars show them.
    qint32 seconds() const;
    // What the row stands for when checked: the bars' seconds, or the value given to
    // setSeconds() that the bars cannot show, as long as no bar was moved; nullopt unchecked.
    std::optional<qint32> value() const;
    // True while the row holds a value its bars cannot show.
    bool keepsUnshownValue() const { return m_unshown.has_value() && !m_moved; }

    bool isChecked() const;
    void setChecked(bool checked);

    // The text of a bar's label for its number: three digits for hours, two for the others.
    static QString LabelText(int index, int number);

    QCheckBox *chk = nullptr;
    std::array<QScrollBar *, 3> vsb{};
    std::array<QLabel *, 3> lbl{};

private:
    int number(int index) const;
    void showNumber(int index);

    const int m_maxHours;
    std::optional<qint32> m_unshown;
    bool m_moved = false;
};
