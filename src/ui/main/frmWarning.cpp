#include "ui/main/frmWarning.h"

#include "engine/Engine.h"
#include "ui/common/Look.h"
#include "ui/common/Messages.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <array>

namespace {

const std::array<frmWarning::Kind, EngineWindows::WarningCount> Kinds = {{
    {"frmSession", true, nullptr},
    {"frmJour", true, nullptr},
    {"frmMois", false, nullptr},
    {"frmJourVolume", true,
     QT_TRANSLATE_NOOP("frmWarning", "The data volume limit for today has been reached")},
    {"frmMoisVolume", false,
     QT_TRANSLATE_NOOP("frmWarning",
                       "The data volume limit for this billing period has been reached")},
}};

constexpr int Blinks = 20;

// Outer size 6105 x 1140 twips (407 x 76 pixels); the client area is what is left inside a
// three-pixel border and an eighteen-pixel caption.
constexpr int ClientWidth = 401;
constexpr int ClientHeight = 55;

} // namespace

const frmWarning::Kind &frmWarning::KindOf(EngineWindows::Warning which)
{
    return Kinds[static_cast<size_t>(which)];
}

frmWarning::frmWarning(Engine &engine, EngineWindows::Warning which, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_which(which), m_ticket(engine)
{
    const Kind &kind = KindOf(which);
    setObjectName(QLatin1String(kind.name));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tr("Warning"));
    setModal(false);
    setFixedSize(ClientWidth, ClientHeight);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(0, 2, 400, 31);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setFont(Look::MonospaceFont(Look::Px975));
    lblMsg->setAutoFillBackground(true);
    QPalette palette = lblMsg->palette();
    palette.setColor(QPalette::WindowText, Look::Navy);
    palette.setColor(QPalette::Window, Look::LightGrey);
    lblMsg->setPalette(palette);

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry((ClientWidth - 73) / 2, 34, 73, 19);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmWarning::pressOk);

    tmrBlink = new QTimer(this);
    tmrBlink->setObjectName(QStringLiteral("tmrBlink"));
    tmrBlink->setInterval(150);
    connect(tmrBlink, &QTimer::timeout, this, &frmWarning::blink);
    tmrBlink->start();

    CenterForm(this);
    // The time limits show the Supervisor's text; the volume limits a text of their own.
    if (kind.fixedText) {
        lblMsg->setText(tr(kind.fixedText));
    } else {
        const std::optional<QString> text = engine.WarningText(which);
        if (text && !text->isEmpty())
            lblMsg->setText(*text);
    }
    lblMsg->setTextFormat(Qt::PlainText);
    // The line is hung up by the tick that shows the window (and on every later tick while the
    // connection stays over a limit): the window only warns.
}

void frmWarning::blink()
{
    if (m_blinks >= Blinks) {
        tmrBlink->stop();
        return;
    }
    setWindowTitle(windowTitle() == QStringLiteral(" ") ? tr("Warning") : QStringLiteral(" "));
    ++m_blinks;
}

bool frmWarning::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        SystemBeep::Play();
    return QDialog::event(event);
}

void frmWarning::pressOk()
{
    m_okPressed = true;
    close();
}

void frmWarning::reject()
{
    if (KindOf(m_which).escapeCloses)
        pressOk();
}

void frmWarning::closeEvent(QCloseEvent *event)
{
    // OK is the way out; a close from the window manager is not.
    if (m_okPressed)
        event->accept();
    else
        event->ignore();
}
