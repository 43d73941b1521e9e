/*
 * Paints one digit or colon through DigitArt in a fixed-size cell, asking for a repaint when the
 * digit changes.
 */
#include "ui/main/DigitImage.h"

#include "ui/main/DigitArt.h"

#include <QPainter>

DigitImage::DigitImage(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setFixedSize(kind == Kind::Digit ? DigitArt::DigitSize : DigitArt::ColonSize);
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DigitImage::setDigit(int digit)
{
    // Out-of-range values collapse to -1, which paints nothing: after 10, a call with -5 finds no
    // change and returns.
    if (digit < 0 || digit > 9)
        digit = -1;
    if (digit == m_digit)
        return;
    m_digit = digit;
    update();
}

void DigitImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_kind == Kind::Colon)
        DigitArt::PaintColon(painter);
    else if (m_digit >= 0)
        DigitArt::PaintDigit(painter, m_digit);
}
