#pragma once

#include "ui/common/Look.h"

#include <QColor>
#include <QFont>

// The look of the Supervisor's dialogs (Setup, limits, adjustment, reset): their classic text
// colours, given through Look::SetTextColour so that they are kept only where they read.
namespace DialogLook {

inline const QColor &Navy = Look::Navy;
inline const QColor DigitBlue{0, 0, 192};
inline const QColor Blue{0, 0, 255};

// "Arial", or the closest installed face, at a size in pixels.
QFont ArialFont(int pixelSize);

} // namespace DialogLook
