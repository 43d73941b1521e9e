#include "ui/common/Look.h"

#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace Look {

namespace {
QFont font(const QStringList &families, QFont::StyleHint hint, int pixelSize)
{
    QFont f;
    f.setFamilies(families);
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

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Calls its function on the palette and style changes of the widget it watches; changes that
// the function itself causes do not call it again.
class PaletteFollower : public QObject
{
public:
    PaletteFollower(QWidget *widget, std::function<void()> apply)
        : QObject(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
        // A widget whose look comes from a style sheet is not always told of a new palette;
        // its window is.
        if (QWidget *window = widget->window(); window != widget)
            window->installEventFilter(this);
        run();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
        case QEvent::ParentChange:
            run();
            // A new application palette reaches the widgets one by one, in no set order: this
            // widget may hear of it before the window behind it has changed. Once every widget
            // has its new palette, look again.
            if (!m_again) {
                m_again = true;
                QTimer::singleShot(0, this, [this] {
                    m_again = false;
                    run();
                });
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run()
    {
        if (m_running)
            return;
        m_running = true;
        m_apply();
        m_running = false;
    }

    std::function<void()> m_apply;
    bool m_running = false;
    bool m_again = false;
};

} // namespace

double Contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor &wanted, const QColor &background, const QColor &paletteText,
                double ratio)
{
    if (Contrast(wanted, background) >= ratio)
        return wanted;
    if (Contrast(paletteText, background) >= ratio)
        return paletteText;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return Contrast(black, background) >= Contrast(white, background) ? black : white;
}

QColor BackgroundBehind(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget->palette().color(QPalette::Window);
}

void FollowPalette(QWidget *widget, std::function<void()> apply)
{
    new PaletteFollower(widget, std::move(apply));
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    FollowPalette(widget, [widget, colour] {
        // The palette's own text colour, as the window (not this widget) has it.
        const QWidget *window = widget->parentWidget() ? widget->parentWidget() : widget;
        const QColor text = Readable(colour, BackgroundBehind(widget),
                                     window->palette().color(QPalette::WindowText));
        // Labels and check boxes draw with WindowText, entries with Text, buttons with
        // ButtonText; a group box's title and the widgets in it take them from the box.
        static constexpr QPalette::ColorRole Roles[] = {QPalette::WindowText, QPalette::Text,
                                                        QPalette::ButtonText};
        QPalette palette = widget->palette();
        bool same = true;
        for (const QPalette::ColorRole role : Roles)
            same =
                same && palette.isBrushSet(QPalette::Active, role) && palette.color(role) == text;
        if (same)
            return;
        for (const QPalette::ColorRole role : Roles)
            palette.setColor(role, text);
        widget->setPalette(palette);
    });
}

} // namespace Look
