#pragma once

#include <QColor>
#include <QFont>

// The fonts and colours of the windows. The classic faces are asked for first; fontconfig picks
// the closest installed face when they are absent. Sizes are in pixels (points at 96 dpi), so
// the text fits the fixed window layouts on every screen.
namespace Look {

inline const QColor Navy{0, 0, 128};
inline const QColor LightGrey{192, 192, 192};
inline const QColor ShapeGrey{128, 128, 128};

QFont SansFont(int pixelSize);      // "MS Sans Serif"
QFont SmallFont(int pixelSize);     // "Small Fonts"
QFont MonospaceFont(int pixelSize); // "Courier New"

// 9.75 pt, 8.25 pt and 6.75 pt at 96 dpi.
inline constexpr int Px975 = 13;
inline constexpr int Px825 = 11;
inline constexpr int Px675 = 9;

void SetTextColour(QWidget *widget, const QColor &colour);

} // namespace Look
