#include "frmAboutBox.h"

#include "Artwork.h"
#include "Clock.h"
#include "DurationFormat.h"
#include "Engine.h"
#include "Look.h"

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
constexpr int Height = 112;
} // namespace

frmAboutBox::frmAboutBox(Engine &engine, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine), m_ticket(engine.state())
{
    setObjectName(QStringLiteral("frmAboutBox"));
    setWindowTitle(tr("About %1").arg(Engine::ProductCaption));
    setWindowIcon(Artwork::StopwatchIcon());
    // The running-time line follows the person's font size where it is larger than the classic
    // one; the box grows by what the line needs beyond its classic 16 pixels.
    const QFont lineFont =
        Look::SansFont(std::max(Look::Px825, QFontInfo(QApplication::font()).pixelSize()));
    const int extra = std::max(0, QFontMetrics(lineFont).height() + 2 - 16);
    const int height = Height + extra;
    setFixedSize(Width, height);

    fraWinFrame = new QFrame(this);
    fraWinFrame->setObjectName(QStringLiteral("fraWinFrame"));
    fraWinFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraWinFrame->setGeometry(0, -6, Width, height + 6);

    imgLogoQVL = new QLabel(fraWinFrame);
    imgLogoQVL->setObjectName(QStringLiteral("imgLogoQVL"));
    imgLogoQVL->setGeometry(24, 3 + 6, 368, 53);
    imgLogoQVL->setPixmap(Artwork::Logo(devicePixelRatioF()));

    lblWinSession = new QLabel(fraWinFrame);
    lblWinSession->setObjectName(QStringLiteral("lblWinSession"));
    lblWinSession->setGeometry(0, 62 + 6, Width, 16 + extra);
    lblWinSession->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblWinSession->setFont(lineFont);
    Look::SetTextColour(lblWinSession, Qt::black);

    cmdOK = new QPushButton(tr("OK"), fraWinFrame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(6, height - 6 - 19 + 6, 118, 19);
    cmdOK->setFont(Look::SansFont(Look::Px825));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    tmrWinTime = new QTimer(this);
    tmrWinTime->setObjectName(QStringLiteral("tmrWinTime"));
    tmrWinTime->setInterval(1000);
    connect(tmrWinTime, &QTimer::timeout, this, &frmAboutBox::refreshUptime);
    tmrWinTime->start();

    refreshUptime();
    CenterForm(this);
}

QString frmAboutBox::UptimeText(qint64 secondsSinceStart)
{
    const qint64 clamped = std::min<qint64>(secondsSinceStart, std::numeric_limits<qint32>::max());
    // The duration phrase is the Black box's stored form, kept as it is in every language.
    return tr("This computer has been running for %1")
        .arg(DurationPhrase(static_cast<qint32>(clamped)));
}

void frmAboutBox::refreshUptime()
{
    lblWinSession->setText(UptimeText(m_engine.clock().SecondsSinceStart()));
}

bool frmAboutBox::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        refreshUptime();
        cmdOK->setFocus();
    }
    return QDialog::event(event);
}
