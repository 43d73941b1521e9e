#pragma once

#include "ui/common/WindowServices.h"

#include <QDialog>

class Engine;
class QFrame;
class QPushButton;
class Outcome;

// What the time limit, timers adjustment and reset dialogs share: the user and ISP they were
// opened for (kept until they close), a fixed client area filled by fraWinFrame with its top
// border out of sight, an OK button that stores and closes, and a Cancel button (and Escape)
// that closes without storing anything.
class PairDialog : public QDialog
{
    Q_OBJECT
public:
    struct Shape
    {
        const char *name;
        QSize client;
        QRect ok;
        QRect cancel;
    };

    PairDialog(Engine &engine, QString user, QString isp, const Shape &shape, const QString &title,
               const QString &okText, const QString &cancelText, QWidget *parent);

    QString user() const { return m_user; }
    QString isp() const { return m_isp; }

    QFrame *fraWinFrame = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdAnnuler = nullptr;

    // fraWinFrame's top border lies this far above the client area.
    static constexpr int FrameOffset = 6;

protected:
    // Stores what the dialog shows; the window closes only when it was stored.
    virtual Outcome store() = 0;
    // "Couldn't ..." of the message shown when store() failed.
    virtual QString failureText() const = 0;

    Engine &m_engine;
    const QString m_user;
    const QString m_isp;

private:
    void pressOk();

    OpenWindowTicket m_ticket;
};
