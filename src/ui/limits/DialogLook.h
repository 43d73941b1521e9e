#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The look of the Supervisor's dialogs (Setup, limits, adjustment, reset): their fixed text
// colours, kept only where they stay readable on the desktop's palette.
namespace DialogLook {

inline const QColor Navy{0, 0, 128};
inline const QColor DigitBlue{0, 0, 192};
inline const QColor Blue{0, 0, 255};

// "Arial", or the closest installed face, at a size in pixels.
QFont ArialFont(int pixelSize);

// Gives the widget's text the colour when it keeps at least 4.5:1 against the widget's
// background; otherwise (a dark palette) the text keeps the palette's own colour.
void SetReadableTextColour(QWidget *widget, const QColor &colour);

} // namespace DialogLook
