#include "ui/main/DigitArt.h"

#include <QPainter>

#include <array>
#include <functional>

namespace DigitArt {

namespace {

// Segment bits a..g per digit, in the usual shapes (6 with its top bar, 9 with its bottom bar).
constexpr std::array<unsigned, 10> SegmentsOfDigit = {
    0b0111111, // 0: a b c d e f
    0b0000110, // 1: b c
    0b1011011, // 2: a b d e g
    0b1001111, // 3: a b c d g
    0b1100110, // 4: b c f g
    0b1101101, // 5: a c d f g
    0b1111101, // 6: a c d e f g
    0b0000111, // 7: a b c
    0b1111111, // 8
    0b1101111, // 9: a b c d f g
};

// A segment is three pixels thick: a bright centre line whose two end pixels are dark, flanked
// by two dark edge lines one pixel shorter at each end, which bevels the ends.
struct Bar
{
    bool horizontal;
    int fixed;    // row (horizontal) or column (vertical) of the centre line
    int from, to; // first and last pixel along the bar
};

constexpr std::array<Bar, 7> Bars = {{
    {true, 2, 3, 8},    // a
    {false, 9, 3, 9},   // b
    {false, 9, 11, 17}, // c
    {true, 18, 3, 8},   // d
    {false, 2, 11, 17}, // e
    {false, 2, 3, 9},   // f
    {true, 10, 3, 8},   // g
}};

void fillRun(QPainter &painter, const Bar &bar, int offset, int from, int to, const QColor &colour)
{
    if (to < from)
        return;
    const int length = to - from + 1;
    if (bar.horizontal)
        painter.fillRect(QRect(from, bar.fixed + offset, length, 1), colour);
    else
        painter.fillRect(QRect(bar.fixed + offset, from, 1, length), colour);
}

void paintBar(QPainter &painter, const Bar &bar)
{
    fillRun(painter, bar, -1, bar.from + 1, bar.to - 1, Edge);
    fillRun(painter, bar, +1, bar.from + 1, bar.to - 1, Edge);
    fillRun(painter, bar, 0, bar.from, bar.from, Edge);
    fillRun(painter, bar, 0, bar.to, bar.to, Edge);
    fillRun(painter, bar, 0, bar.from + 1, bar.to - 1, Lit);
}

QImage render(QSize size, qreal dpr, const std::function<void(QPainter &)> &paint)
{
    QImage image((QSizeF(size) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Background);
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

bool Lights(int digit, Segment segment)
{
    if (digit < 0 || digit > 9)
        return false;
    return (SegmentsOfDigit[static_cast<size_t>(digit)] >> segment) & 1u;
}

void PaintDigit(QPainter &painter, int digit)
{
    painter.fillRect(QRect(QPoint(0, 0), DigitSize), Background);
    for (int s = A; s <= G; ++s) {
        if (Lights(digit, static_cast<Segment>(s)))
            paintBar(painter, Bars[static_cast<size_t>(s)]);
    }
}

void PaintColon(QPainter &painter)
{
    painter.fillRect(QRect(QPoint(0, 0), ColonSize), Background);
    painter.fillRect(QRect(2, 3, 3, 3), Edge);
    painter.fillRect(QRect(2, 15, 3, 3), Edge);
}

QImage DigitImage(int digit, qreal devicePixelRatio)
{
    return render(DigitSize, devicePixelRatio, [digit](QPainter &p) { PaintDigit(p, digit); });
}

QImage ColonImage(qreal devicePixelRatio)
{
    return render(ColonSize, devicePixelRatio, [](QPainter &p) { PaintColon(p); });
}

} // namespace DigitArt
