/*
 * Builds the frame and the two buttons shared by the dialogs on one user and ISP, and runs the OK
 * path. pressOk() calls the derived class's store() and closes the dialog on success; on failure
 * it joins failureText() and the outcome's problem into one message. Derived constructors run
 * after this one and put their own controls in fraWinFrame.
 */
#include "ui/limits/PairDialog.h"

#include "engine/Engine.h"
#include "engine/PairEdits.h"
#include "ui/common/Look.h"
#include "ui/common/Messages.h"

#include <QFrame>
#include <QPushButton>

PairDialog::PairDialog(Engine &engine, QString user, QString isp, const Shape &shape,
                       const QString &title, const QString &okText, const QString &cancelText,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_engine(engine), m_user(std::move(user)), m_isp(std::move(isp)), m_ticket(engine)
{
    setObjectName(QLatin1String(shape.name));
    setWindowTitle(title);
    setFixedSize(shape.client);

    fraWinFrame = new QFrame(this);
    fraWinFrame->setObjectName(QStringLiteral("fraWinFrame"));
    fraWinFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Moved up and made taller by the same amount, so the bottom edges still meet: a client height
    // of 106 gives y -6 and height 112.
    fraWinFrame->setGeometry(0, -FrameOffset, shape.client.width(),
                             shape.client.height() + FrameOffset);

    cmdOK = new QPushButton(okText, fraWinFrame);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Shape gives client coordinates, but the button's parent starts 6 pixels higher: y 78 becomes
    // 84.
    cmdOK->setGeometry(shape.ok.translated(0, FrameOffset));
    cmdOK->setFont(Look::SansFont(Look::Px825));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &PairDialog::pressOk);

    cmdAnnuler = new QPushButton(cancelText, fraWinFrame);
    cmdAnnuler->setObjectName(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setGeometry(shape.cancel.translated(0, FrameOffset));
    cmdAnnuler->setFont(Look::SansFont(Look::Px825));
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    cmdAnnuler->setAutoDefault(false);
    connect(cmdAnnuler, &QPushButton::clicked, this, &PairDialog::reject);

    CenterForm(this);
}

void PairDialog::pressOk()
{
    const Outcome outcome = store();
    if (!outcome) {
        // The dialog stays open: nothing was stored, and Cancel is still there.
        auto text = failureText() + QStringLiteral("\n\n") + outcome.problem() +
                    QStringLiteral("\n\n") + tr("Nothing was changed.");
        ShowMessage(this, QMessageBox::Critical, tr("Error"), text);
        return;
    }
    accept();
}
