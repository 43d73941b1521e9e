#pragma once

#include <QWidget>

// One picture of a timer row: a seven-segment digit or the colon. It takes no mouse input, so
// that moves over it reach the frame behind it (which drives the menu bar).
class DigitImage : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Digit, Colon };

    explicit DigitImage(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The digit shown, or -1 while the image is still empty (before the row is first filled).
    int digit() const { return m_digit; }
    void setDigit(int digit);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    int m_digit = -1;
};
