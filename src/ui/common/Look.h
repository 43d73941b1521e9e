#pragma once

#include <QColor>
#include <QFont>

#include <functional>

class QWidget;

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

// Text at least this much brighter or darker than its background (WCAG 2 contrast ratio).
inline constexpr double TextContrast = 4.5;
// Lines and frames that must be seen (WCAG 2 non-text contrast).
inline constexpr double ShapeContrast = 3.0;

// The WCAG 2 contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double Contrast(const QColor &a, const QColor &b);
// The wanted colour where it reads on the background; otherwise the palette's own text colour
// where that reads, else black or white, whichever stands out more.
QColor Readable(const QColor &wanted, const QColor &background, const QColor &paletteText,
                double ratio = TextContrast);
// The colour drawn behind a widget: that of the nearest widget (itself included) that fills
// its background, or of its window.
QColor BackgroundBehind(const QWidget *widget);

// Runs apply now and again whenever the widget's palette or style changes (a theme switched
// while the program runs).
void FollowPalette(QWidget *widget, std::function<void()> apply);

// Gives the widget's text (and that of the widgets inside it) the colour wanted where it reads
// on the background behind it, and a readable one derived from the palette where it does not
// (Readable above); chosen again whenever the palette changes, so that a dark theme switched to
// while the program runs keeps every text readable, and a light one brings the colour back.
void SetTextColour(QWidget *widget, const QColor &colour);

} // namespace Look
