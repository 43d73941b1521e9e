#pragma once

#include "engine/EngineWindows.h"
#include "ui/common/WindowServices.h"

#include <QDialog>

#include <optional>

class Engine;
class Settings;
class QLabel;
class QPushButton;
class QTimer;

// The three time limit warnings (frmSession, frmJour, frmMois) and the two volume limit
// warnings (frmJourVolume, frmMoisVolume) are one window told apart by a row of WarningKinds. The
// tick that shows one hangs the line up; it stays above every window without taking the focus,
// beeps when it becomes active, blinks its caption, and closes only through OK (and Escape for the
// session and day warnings).
class frmWarning : public QDialog
{
    Q_OBJECT
public:
    struct Kind
    {
        const char *name; // the window's name, also its objectName
        bool escapeCloses;
        const char *fixedText; // the text shown, to translate; nullptr: the Supervisor's
    };
    static const Kind &KindOf(EngineWindows::Warning which);

    frmWarning(Engine &engine, EngineWindows::Warning which, QWidget *parent = nullptr);

    EngineWindows::Warning which() const { return m_which; }
    int blinkCount() const { return m_blinks; }
    // One firing of tmrBlink.
    void blink();

    QLabel *lblMsg = nullptr;
    QPushButton *cmdOK = nullptr;
    QTimer *tmrBlink = nullptr;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void pressOk();

    EngineWindows::Warning m_which;
    OpenWindowTicket m_ticket;
    int m_blinks = 0;
    bool m_okPressed = false;
};
