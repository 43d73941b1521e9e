#pragma once

#include "ui/main/DigitImage.h"
#include "ui/main/frmQuorvel.h"

#include <QString>

// The seven digits that a row of the main window's timers shows (0 Session, 1 Day, 2 Month), as
// text: "0010101" for 001:01:01.
inline QString ShownDigits(const frmQuorvel &window, int row)
{
    QString shown;
    for (int p = 0; p < 7; ++p)
        shown += QString::number(window.imgNum[size_t(7 * row + p)]->digit());
    return shown;
}
