/*
 * Builds the dialogs' font at a size in pixels, from families tried in order, then any sans serif.
 */
#include "ui/limits/DialogLook.h"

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

} // namespace DialogLook
