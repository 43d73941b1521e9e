/*
 * Makes a limit row's check box and shrinks its caption font until the text fits the width given.
 */
#include "ui/limits/LimitRow.h"

#include "ui/common/Look.h"
#include "ui/limits/DialogLook.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>

namespace LimitRow {

QCheckBox *MakeCheck(const QString &name, const QString &caption, int checkWidth, QWidget *row)
{
    auto *chk = new QCheckBox(caption, row);
    chk->setObjectName(QStringLiteral("chk") + name);
    chk->setGeometry(CheckX, TextY, checkWidth, TextHeight);
    QFont captionFont = DialogLook::ArialFont(Look::Px975);
    // The caption gets what the style's indicator and gap leave: of 70 pixels, 13 and 5 would
    // leave 52.
    const int room = checkWidth -
                     chk->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, chk) -
                     chk->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, chk);
    // Measured anew at each size; at Px675 the loop stops even if the caption is still too wide.
    while (captionFont.pixelSize() > Look::Px675 &&
           QFontMetrics(captionFont).horizontalAdvance(caption) > room)
        captionFont.setPixelSize(captionFont.pixelSize() - 1);
    chk->setFont(captionFont);
    Look::SetTextColour(chk, DialogLook::Navy);
    return chk;
}

} // namespace LimitRow
