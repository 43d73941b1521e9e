#include "ui/limits/DialogLook.h"

#include "ui/common/Look.h"

#include <QPalette>
#include <QWidget>

namespace DialogLook {

QFont ArialFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

void SetReadableTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Check boxes and labels draw their text straight on the window's background.
    const QColor background = palette.color(QPalette::Window);
    if (Look::Contrast(colour, background) < Look::TextContrast)
        return;
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace DialogLook
