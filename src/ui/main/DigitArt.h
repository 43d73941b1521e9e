#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

class QPainter;

// The seven-segment digit and colon pictures of the timer rows, drawn in code so that they stay
// sharp at any device pixel ratio. All coordinates are logical pixels of a 12 x 21 digit cell and
// a 7 x 21 colon cell; every shape is a whole-pixel rectangle, so nothing is ever blurred.
namespace DigitArt {

inline constexpr QSize DigitSize{12, 21};
inline constexpr QSize ColonSize{7, 21};
inline const QColor Background{0, 0, 0};
inline const QColor Lit{0, 255, 0};
inline const QColor Edge{0, 191, 0};

enum Segment {
    A,
    B,
    C,
    D,
    E,
    F,
    G
}; // top, top right, bottom right, bottom, bottom left, top left, middle

// True when the digit (0 to 9) lights the segment.
bool Lights(int digit, Segment segment);

void PaintDigit(QPainter &painter, int digit);
void PaintColon(QPainter &painter);

// The pictures as images, at the given device pixel ratio.
QImage DigitImage(int digit, qreal devicePixelRatio = 1.0);
QImage ColonImage(qreal devicePixelRatio = 1.0);

} // namespace DigitArt
