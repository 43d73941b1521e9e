#include "ui/common/Artwork.h"

#include "ui/common/Look.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace Artwork {

namespace {

// Drawn in a 32 x 32 design square: a white dial with red tick marks and black hands, a crown on
// top and a button on each shoulder.
void paintStopwatch(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(0, 0, 0);
    const QColor metal(128, 128, 128);

    // Crown and its stem.
    p.setPen(QPen(outline, 1));
    p.setBrush(metal);
    p.drawRect(QRectF(13.5, 1.5, 5, 3));
    p.drawRect(QRectF(15, 4.5, 2, 2.5));
    // Side buttons, on the shoulders at ten and two o'clock.
    for (int side : {-1, 1}) {
        p.save();
        p.translate(16, 18);
        p.rotate(side * 45);
        p.drawRect(QRectF(-1.5, -15.5, 3, 3.5));
        p.restore();
    }
    // Case and dial.
    p.setBrush(QColor(64, 64, 64));
    p.drawEllipse(QPointF(16, 18), 13, 13);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 18), 11, 11);
    // Red tick marks, longer at the quarters.
    p.setPen(QPen(QColor(255, 0, 0), 1.2, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 12; ++i) {
        const qreal angle = qDegreesToRadians(i * 30.0);
        const qreal inner = (i % 3 == 0) ? 7.0 : 8.5;
        const QPointF dir(qSin(angle), -qCos(angle));
        p.drawLine(QPointF(16, 18) + dir * inner, QPointF(16, 18) + dir * 10.2);
    }
    // Hands: minutes towards two, seconds towards seven.
    p.setPen(QPen(outline, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 18), QPointF(21, 11.5));
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 18), QPointF(12, 26));
    p.setBrush(outline);
    p.drawEllipse(QPointF(16, 18), 1.3, 1.3);
}

} // namespace

QPixmap Stopwatch(int side, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(side / 32.0, side / 32.0);
    paintStopwatch(painter);
    return pixmap;
}

const QIcon &StopwatchIcon()
{
    // Made once and kept for the life of the process (never freed: a pixmap must not outlive
    // the application object, and the process's end takes it back).
    static const QIcon *const icon = [] {
        auto *made = new QIcon;
        for (int side : {16, 22, 24, 32, 48, 64})
            made->addPixmap(Stopwatch(side));
        return made;
    }();
    return *icon;
}

void UseStopwatchAsApplicationIcon()
{
    if (QApplication::windowIcon().cacheKey() != StopwatchIcon().cacheKey())
        QApplication::setWindowIcon(StopwatchIcon());
}

QPixmap Logo(const QPalette &palette, const QString &tagline, qreal devicePixelRatio)
{
    const QSize size(368, 53);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor background = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);

    p.drawPixmap(QPoint(2, 2), Stopwatch(48, devicePixelRatio));

    QFont title = Look::SansFont(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Look::Readable(Look::Navy, background, text));
    p.drawText(QRect(60, 0, 200, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    QFont version = Look::SansFont(18);
    p.setFont(version);
    p.setPen(Look::Readable(QColor(0, 128, 0), background, text));
    p.drawText(QRect(250, 4, 110, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3.0"));
    p.setFont(Look::SansFont(11));
    p.setPen(Look::Readable(QColor(64, 64, 64), background, text));
    p.drawText(QRect(62, 38, 300, 15), Qt::AlignLeft | Qt::AlignVCenter, tagline);
    return pixmap;
}

} // namespace Artwork
