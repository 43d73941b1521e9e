#pragma once

#include <QString>

class QCheckBox;
class QWidget;

// What the limit rows of the time limit dialog share (HmsRow, VolumeRow): the check box that
// switches a row on, at the left of the row's one line of text.
namespace LimitRow {

// The check box's place, and the line of text (its caption, a row's labels) 3 pixels below the
// row's top.
constexpr int CheckX = 15;
constexpr int TextY = 3;
constexpr int TextHeight = 16;

// The row's check box, named chk<name>, checkWidth wide: its caption in navy Arial, set a
// little smaller where it needs more room than the box leaves (a caption, a language or a face),
// down to the smallest size the windows use, rather than cut off.
QCheckBox *MakeCheck(const QString &name, const QString &caption, int checkWidth, QWidget *row);

} // namespace LimitRow
