/*
 * Builds the program's message boxes and, in all but the modeless case, waits for the answer. The
 * blocking calls share one path: an optional beep, makeBox to set up text and buttons, then run to
 * show the box, read its answer and delete it. The modeless call stops after makeBox, shows the
 * box and returns at once, leaving the deletion to Qt. The beep counter is the one piece of state
 * kept between calls.
 */
#include "ui/common/Messages.h"

#include <QApplication>

namespace SystemBeep {
namespace {
int s_count = 0;
}
void Play()
{
    // Counted before the beep is requested, so the count rises even on a desktop that plays no
    // sound.
    ++s_count;
    QApplication::beep();
}
int Count()
{
    return s_count;
}
} // namespace SystemBeep

namespace {

QMessageBox *makeBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                     const QString &text, bool aboveAllWindows)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    // Texts carry names from outside (ISPs, users, files): never read as rich text.
    box->setTextFormat(Qt::PlainText);
    // On a question Enter means Yes, while Escape means No.
    if (icon == QMessageBox::Question) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    // Texts hold names from outside (users, ISPs): never read as markup.
    box->setTextFormat(Qt::PlainText);
    if (aboveAllWindows)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

// Takes over the box: it is deleted here, so the answer has to be read first.
QMessageBox::StandardButton run(QMessageBox *box)
{
    const int result = box->exec();
    // With no clicked button the dialog's own code stands in: an accepted dialog gives 1, which
    // matches none of the three buttons below and becomes NoButton.
    const QMessageBox::StandardButton button =
        box->clickedButton() ? box->standardButton(box->clickedButton())
                             : static_cast<QMessageBox::StandardButton>(result);
    delete box;
    // A box ended by the program's quit reports no button, whatever exec returned.
    return button == QMessageBox::Yes || button == QMessageBox::No || button == QMessageBox::Ok
               ? button
               : QMessageBox::NoButton;
}

} // namespace

QMessageBox::StandardButton ShowMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        bool aboveAllWindows)
{
    SystemBeep::Play();
    return run(makeBox(parent, icon, title, text, aboveAllWindows));
}

QMessageBox::StandardButton ShowMessageWithdrawable(QPointer<QMessageBox> &open, QWidget *parent,
                                                    QMessageBox::Icon icon, const QString &title,
                                                    const QString &text, bool aboveAllWindows)
{
    SystemBeep::Play();
    QMessageBox *box = makeBox(parent, icon, title, text, aboveAllWindows);
    // Set before run, which blocks until the box ends. The QPointer turns null by itself when run
    // deletes the box.
    open = box;
    return run(box);
}

QMessageBox::StandardButton ShowMessageExplained(QWidget *parent, QMessageBox::Icon icon,
                                                 const QString &title, const QString &text,
                                                 const QString &explanation)
{
    SystemBeep::Play();
    QMessageBox *box = makeBox(parent, icon, title, text, false);
    box->setInformativeText(explanation);
    return run(box);
}

QMessageBox::StandardButton ShowMessageWithoutBeep(QWidget *parent, QMessageBox::Icon icon,
                                                   const QString &title, const QString &text,
                                                   bool aboveAllWindows)
{
    return run(makeBox(parent, icon, title, text, aboveAllWindows));
}

QMessageBox *ShowMessageModeless(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    SystemBeep::Play();
    QMessageBox *box = makeBox(nullptr, icon, title, text, false);
    // Nobody else owns this parentless box, so the returned pointer dangles once it closes; a
    // caller keeping it needs a QPointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}
