/*
 * Builds a fixed-size dialog with the logo, the computer's running time, the licence line and an
 * OK button. The constructor measures the two texts before it places anything, because their
 * heights set both the window's height and the position of what stands below them. After that a
 * one-second timer, and each activation of the window, lead to refreshUptime, which reads the
 * engine's clock and puts the phrase from UptimeText in the label. The engine is held by reference
 * and must outlive the dialog.
 */
#include "ui/main/frmAboutBox.h"

#include "base/Clock.h"
#include "base/DurationFormat.h"
#include "engine/Engine.h"
#include "ui/common/Artwork.h"
#include "ui/common/Look.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {
constexpr int Width = 416;
// Room for the logo, one 16-pixel running-time line and the button; the licence line is not
// counted here.
constexpr int Height = 112;
} // namespace

frmAboutBox::frmAboutBox(Engine &engine, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine), m_ticket(engine)
{
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(tr("About %1").arg(Engine::ProductCaption));
    // The running-time line follows the person's font size where it is larger than the classic
    // one, and wraps where a language or a font needs more than the box's width: the box grows
    // by what the longest line needs beyond its classic 16 pixels.
    const QFont lineFont =
        Look::SansFont(std::max(Look::Px825, QFontInfo(QApplication::font()).pixelSize()));
    const QFontMetrics lineMetrics(lineFont);
    // Measures at the labels' own width, Width - 12, so the text wraps here as it will there; the
    // 10000 only keeps the height from limiting it.
    const auto needed = [&](const QString &text) {
        return lineMetrics.boundingRect(QRect(0, 0, Width - 12, 10000), Qt::TextWordWrap, text)
                   .height() +
               2;
    };
    // The largest count UptimeText can show, 596523 hours, 14 minutes and 7 seconds, is measured,
    // so the box need not grow while it is open.
    const int uptimeHeight = std::max(16, needed(UptimeText(std::numeric_limits<qint32>::max())));
    const int licenceHeight = std::max(16, needed(LicenceText()));
    // The running time adds only what exceeds its 16 pixels, the licence its whole height: with
    // both at 16, extra is 16 and the box 128 high.
    const int extra = uptimeHeight - 16 + licenceHeight;
    const int height = Height + extra;
    setFixedSize(Width, height);

    fraWinFrame = new QFrame(this);
    fraWinFrame->setObjectName(QStringLiteral("fraWinFrame"));
    fraWinFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The frame starts 6 pixels above the window, which hides its top edge; hence the + 6 in the y
    // of every child.
    fraWinFrame->setGeometry(0, -6, Width, height + 6);

    imgLogoQVL = new QLabel(fraWinFrame);
    imgLogoQVL->setObjectName(QStringLiteral("imgLogoQVL"));
    imgLogoQVL->setGeometry(24, 3 + 6, 368, 53);
    const QString tagline = tr("The connection-time keeper");
    imgLogoQVL->setAccessibleName(QStringLiteral("Quorvel 3.0"));
    imgLogoQVL->setAccessibleDescription(tagline);
    // Drawn again in the colours of a palette that changes (a dark theme switched on).
    Look::FollowPalette(imgLogoQVL, [this, tagline] {
        imgLogoQVL->setPixmap(Artwork::Logo(imgLogoQVL->palette(), tagline, devicePixelRatioF()));
    });

    lblWinSession = new QLabel(fraWinFrame);
    lblWinSession->setObjectName(QStringLiteral("lblWinSession"));
    lblWinSession->setGeometry(6, 62 + 6, Width - 12, uptimeHeight);
    lblWinSession->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblWinSession->setWordWrap(true);
    lblWinSession->setFont(lineFont);
    Look::SetTextColour(lblWinSession, Qt::black);

    lblLicence = new QLabel(LicenceText(), fraWinFrame);
    lblLicence->setObjectName(QStringLiteral("lblLicence"));
    lblLicence->setTextFormat(Qt::PlainText);
    lblLicence->setGeometry(6, 62 + 6 + uptimeHeight, Width - 12, licenceHeight);
    lblLicence->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblLicence->setWordWrap(true);
    lblLicence->setFont(lineFont);
    Look::SetTextColour(lblLicence, Qt::black);

    cmdOK = new QPushButton(tr("OK"), fraWinFrame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Keeps 6 pixels free below the button: in a box 128 high it spans 103 to 122 in the window.
    cmdOK->setGeometry(6, height - 6 - 19 + 6, 118, 19);
    cmdOK->setFont(Look::SansFont(Look::Px825));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    tmrWinTime = new QTimer(this);
    tmrWinTime->setObjectName(QStringLiteral("tmrWinTime"));
    tmrWinTime->setInterval(1000);
    connect(tmrWinTime, &QTimer::timeout, this, &frmAboutBox::refreshUptime);
    tmrWinTime->start();

    // Fills the label now, as the first timeout comes a second later.
    refreshUptime();
    CenterForm(this);
}

QString frmAboutBox::UptimeText(qint64 secondsSinceStart)
{
    // Clamped before the narrowing cast: a negative count reads as 0, and a huge one stays at the
    // maximum instead of wrapping.
    const qint32 seconds =
        qint32(std::clamp<qint64>(secondsSinceStart, 0, std::numeric_limits<qint32>::max()));
    // The words of the Black box's duration phrase (which is a stored form and stays English),
    // in the person's language: one for 0 and 1, the plural above, as English and French count.
    const qint32 hours = seconds / 3600;
    // For example, 3725 seconds give 1 hour, 2 minutes and 5 seconds.
    const qint32 minutes = seconds % 3600 / 60;
    const qint32 rest = seconds % 60;
    const QString h = hours > 1 ? tr("%1 hours").arg(hours) : tr("%1 hour").arg(hours);
    const QString m = minutes > 1 ? tr("%1 minutes").arg(minutes) : tr("%1 minute").arg(minutes);
    const QString s = rest > 1 ? tr("%1 seconds").arg(rest) : tr("%1 second").arg(rest);
    QString phrase;
    // Only leading zero units are dropped: 3600 still reads "1 hour, 0 minute and 0 second."
    if (hours > 0)
        phrase = tr("%1, %2 and %3.", "hours, minutes and seconds").arg(h, m, s);
    else if (minutes > 0)
        phrase = tr("%1 and %2.", "minutes and seconds").arg(m, s);
    else
        phrase = tr("%1.", "seconds").arg(s);
    return tr("This computer has been running for %1").arg(phrase);
}

QString frmAboutBox::LicenceText()
{
    return tr("Free software under the GNU General Public License, version 3 or later.");
}

void frmAboutBox::refreshUptime()
{
    lblWinSession->setText(UptimeText(m_engine.clock().SecondsSinceStart()));
}

bool frmAboutBox::event(QEvent *event)
{
    // Coming back to the window updates the time without waiting for the timer and puts the focus
    // on OK; the event still goes on to QDialog.
    if (event->type() == QEvent::WindowActivate) {
        refreshUptime();
        cmdOK->setFocus();
    }
    return QDialog::event(event);
}
