#include "ui/limits/frmResetDate.h"

#include "engine/Engine.h"
#include "ui/common/Look.h"
#include "ui/common/Messages.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int Width = 304;
constexpr int Height = 121;
constexpr int FrameOffset = 6;
} // namespace

frmResetDate::frmResetDate(Engine &engine, QString isp, const QString &label, bool cancelEnabled,
                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine), m_isp(std::move(isp)), m_ticket(engine)
{
    setObjectName(QStringLiteral("frmResetDate"));
    setWindowTitle(tr("Billing date"));
    setFixedSize(Width, Height);

    fraFrame = new QFrame(this);
    fraFrame->setObjectName(QStringLiteral("fraFrame"));
    fraFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    fraFrame->setGeometry(0, -FrameOffset, Width, Height + FrameOffset);

    lblBill = new QLabel(label, fraFrame);
    lblBill->setObjectName(QStringLiteral("lblBill"));
    // The text names the ISP as the connection gave it: never rich text.
    lblBill->setTextFormat(Qt::PlainText);
    lblBill->setGeometry(6, 6 + FrameOffset, 292, 49);
    lblBill->setWordWrap(true);
    // The ISP's name is shown as it is, never read as markup.
    lblBill->setTextFormat(Qt::PlainText);
    lblBill->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblBill->setFont(Look::SansFont(Look::Px825));
    Look::SetTextColour(lblBill, Look::Navy);

    hsbDate = new QScrollBar(Qt::Horizontal, fraFrame);
    hsbDate->setObjectName(QStringLiteral("hsbDate"));
    hsbDate->setAccessibleName(tr("Billing day"));
    hsbDate->setGeometry(87, 63 + FrameOffset, 79, 16);
    hsbDate->setRange(1, 31);
    hsbDate->setSingleStep(1);
    hsbDate->setPageStep(1);
    // The bar opens at the stored billing day, so that OK on an untouched bar changes nothing
    // (1, the default, when none is stored or it cannot be read).
    const int stored = std::clamp(m_engine.BillingDate(m_isp).value_or(1), 1, 31);
    hsbDate->setValue(stored);

    lblDate = new QLabel(tr("Date: %1").arg(stored), fraFrame);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setGeometry(174, 66 + FrameOffset, 60, 13);
    lblDate->setFont(Look::SansFont(Look::Px825));
    Look::SetTextColour(lblDate, Look::Navy);
    // valueChanged follows the thumb while it is dragged, as well as clicks and keys.
    connect(hsbDate, &QScrollBar::valueChanged, this,
            [this](int value) { lblDate->setText(tr("Date: %1").arg(value)); });

    cmdOK = new QPushButton(tr("&Ok"), fraFrame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(9, 93 + FrameOffset, 88, 19);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmResetDate::save);

    cmdCancel = new QPushButton(tr("&Cancel"), fraFrame);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(207, 93 + FrameOffset, 88, 19);
    cmdCancel->setAutoDefault(false);
    cmdCancel->setEnabled(cancelEnabled);
    connect(cmdCancel, &QPushButton::clicked, this, &frmResetDate::reject);

    MakeScrollBarsKeyboardReachable(this);
    setTabOrder(hsbDate, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    CenterForm(this);
}

void frmResetDate::save()
{
    if (const Outcome stored = m_engine.SetBillingDate(m_isp, hsbDate->value()); !stored) {
        // The dialog stays open with the day chosen, so that OK can be pressed again.
        ShowMessage(this, QMessageBox::Critical, tr("Error"),
                    tr("Couldn't save the billing date of %1.").arg(m_isp) +
                        QStringLiteral("\n\n") + stored.problem() + QStringLiteral("\n\n") +
                        tr("Nothing was changed. Check that the disk is not full and that the "
                           "settings file can be written, then press OK again."));
        return;
    }
    accept();
}

void frmResetDate::reject()
{
    // Escape and the window manager's close come here too: with Cancel disabled the day must be
    // chosen.
    if (cmdCancel->isEnabled())
        QDialog::reject();
}

bool frmResetDate::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        hsbDate->setFocus();
    return QDialog::event(event);
}
