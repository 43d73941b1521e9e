#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

class QWidget;

// The system beep that precedes every message box. The count lets tests see that a beep came.
namespace SystemBeep {
void Play();
int Count();
} // namespace SystemBeep

// A message box as the program shows them: the beep first, then the box with its title and one
// icon; questions have Yes and No, every other box OK only. Returns the button pressed
// (QMessageBox::NoButton when the box was closed without one, for instance at quit).
QMessageBox::StandardButton ShowMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        bool aboveAllWindows = false);
// As ShowMessage; while the box is open `open` points at it, so that the program can close it
// unanswered (it then returns QMessageBox::NoButton).
QMessageBox::StandardButton ShowMessageWithdrawable(QPointer<QMessageBox> &open, QWidget *parent,
                                                    QMessageBox::Icon icon, const QString &title,
                                                    const QString &text,
                                                    bool aboveAllWindows = false);
// The same box with a second paragraph under the text that says what to do about it.
QMessageBox::StandardButton ShowMessageExplained(QWidget *parent, QMessageBox::Icon icon,
                                                 const QString &title, const QString &text,
                                                 const QString &explanation);
// The same box without the beep, for the few messages that come without one.
QMessageBox::StandardButton ShowMessageWithoutBeep(QWidget *parent, QMessageBox::Icon icon,
                                                   const QString &title, const QString &text,
                                                   bool aboveAllWindows = false);
// A box that does not wait: the program goes on while it is open; it deletes itself on close.
QMessageBox *ShowMessageModeless(QMessageBox::Icon icon, const QString &title, const QString &text);
