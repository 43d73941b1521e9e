#include "frmAboutBox.h"

#include "Artwork.h"
#include "Clock.h"
#include "DurationFormat.h"
#include "Engine.h"
#include "Look.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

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
    setWindowTitle(QStringLiteral("About ") + Engine::ProductCaption);
    setWindowIcon(Artwork::StopwatchIcon());
    setFixedSize(Width, Height);

    fraWinFrame = new QFrame(this);
    fraWinFrame->setObjectName(QStringLiteral("fraWinFrame"));
    fraWinFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraWinFrame->setGeometry(0, -6, Width, Height + 6);

    imgLogoQVL = new QLabel(fraWinFrame);
    imgLogoQVL->setObjectName(QStringLiteral("imgLogoQVL"));
    imgLogoQVL->setGeometry(24, 3 + 6, 368, 53);
    imgLogoQVL->setPixmap(Artwork::Logo(devicePixelRatioF()));

    lblWinSession = new QLabel(fraWinFrame);
    lblWinSession->setObjectName(QStringLiteral("lblWinSession"));
    lblWinSession->setGeometry(0, 62 + 6, Width, 16);
    lblWinSession->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblWinSession->setFont(Look::SansFont(Look::Px825));
    Look::SetTextColour(lblWinSession, Qt::black);

    cmdOK = new QPushButton(QStringLiteral("OK"), fraWinFrame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(6, Height - 6 - 19 + 6, 118, 19);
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
    return QStringLiteral("Windows has been running for ") +
           DurationPhrase(static_cast<qint32>(clamped));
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
