/*
 * Builds fonts from ordered family lists and recolours widget text through the palette. The public
 * font functions differ in the families and style hint they pass to one shared helper.
 */
#include "Look.h"

#include <QPalette>
#include <QWidget>

namespace Look {

namespace {
QFont font(const QStringList &families, QFont::StyleHint hint, int pixelSize)
{
    QFont f;
    f.setFamilies(families);
    // The hint guides font matching when none of the listed families is installed.
    f.setStyleHint(hint);
    f.setPixelSize(pixelSize);
    return f;
}
} // namespace

QFont SansFont(int pixelSize)
{
    return font({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                 QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
                QFont::SansSerif, pixelSize);
}

QFont SmallFont(int pixelSize)
{
    return font({QStringLiteral("Small Fonts"), QStringLiteral("Liberation Sans"),
                 QStringLiteral("DejaVu Sans")},
                QFont::SansSerif, pixelSize);
}

QFont MonospaceFont(int pixelSize)
{
    return font({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                 QStringLiteral("DejaVu Sans Mono")},
                QFont::TypeWriter, pixelSize);
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    // Working on a copy of the current palette keeps its other roles; both text roles are set
    // because widget types differ in which one they draw with.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace Look
