#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

// The stopwatch icon of the window and the tray, and the about box's logo, drawn in code so that
// they need no image plug-in and stay sharp at any scale.
namespace Artwork {

// The program's one icon, made at its first use at the sizes a desktop asks for (the window
// lists' and the notification area's) and shared from then on: every window shows it as the
// application's icon, so none holds a copy of its own, and an icon of one key keeps Qt's pixmap
// cache from filling with scaled copies.
const QIcon &StopwatchIcon();
// Makes the icon the application's, which each window takes that sets none of its own.
void UseStopwatchAsApplicationIcon();
// The stopwatch in a square of side pixels (device-independent) at the given pixel ratio.
QPixmap Stopwatch(int side, qreal devicePixelRatio = 1.0);
// The product logo, 368 x 53 logical pixels, with its tagline, in colours that read on the
// palette's window colour (its own where they do, the palette's text colour where they do not).
QPixmap Logo(const QPalette &palette, const QString &tagline, qreal devicePixelRatio = 1.0);

} // namespace Artwork
