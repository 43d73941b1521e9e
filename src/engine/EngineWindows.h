#pragma once

#include <QString>

// The windows the engine opens or updates from inside the tick and the roll-over. The modal
// calls return only once the window has closed (the ui runs a nested event loop, during which
// the tick's timer keeps firing).
class EngineWindows
{
public:
    // The three time limits (in the order of the digit rows), then the day's and the billing
    // period's volume limits.
    enum class Warning { Session, Day, Month, DayVolume, MonthVolume };
    static constexpr int WarningCount = 5;
    // What can go wrong out of sight of the person at the machine, one notice per cause and run.
    enum class Problem { ProbeLibrary, StoreWrite, BlackBoxLine, HangUp };

    virtual ~EngineWindows() = default;

    // "A connection was detected, do you want to time it ?" after the question beep, above all
    // other windows; true only for Yes.
    virtual bool AskTimingQuestion() = 0;
    // The login at connection; returns the user who logged in, or "__NOUSER__" after a refused,
    // abandoned or timed-out login (the window has then had it refused by Engine::RefuseLogin,
    // which logs, charges and hangs up, before it says so).
    virtual QString LoginAtConnection() = 0;
    // The link that the open timing question or login asks about has gone: close it without an
    // answer (the login then refuses nothing: no line, no charge, no hang-up).
    virtual void WithdrawConnectionQuestion() = 0;
    // The billing-date prompt for a new ISP, its Cancel disabled and lblBill showing label. It
    // stores the chosen day as the ISP's ResetDate before it returns true; false when it closed
    // without a day (the program is ending), and the ISP then stays new.
    virtual bool AskBillingDate(const QString &isp, const QString &label) = 0;
    // The new-billing-period message (information beep and icon, title "Quorvel"). It may wait
    // on the person; the tick's firings go on meanwhile.
    virtual void ShowNewPeriodMessage(const QString &text) = 0;
    // A warning window, modeless; one already open is only brought forward.
    virtual void ShowWarning(Warning which) = 0;
    // A notice that a limit is near, without waiting and without taking the focus: the desktop's
    // notification (through the tray icon) where there is one.
    virtual void ShowLimitNotice(Warning which, const QString &text) = 0;
    // A connection over a limit whose window was already shown this day or period is being hung
    // up: says which limit, the same way as ShowLimitNotice, without waiting.
    virtual void ShowLimitReached(Warning which, const QString &text) = 0;
    // A "hhh:mm:ss" text on digit row 0 (session), 1 (day) or 2 (month).
    virtual void ShowTimerDigits(const QString &text, int row) = 0;
    // The main window's caption and the tray tooltip.
    virtual void SetCaptionAndTooltip(const QString &text) = 0;
    // The main window's Setup button.
    virtual void SetSetupEnabled(bool enabled) = 0;
    // Tells the person what failed and what to do, without waiting: a tray notification or a
    // box that does not block. The engine calls it once per cause and run.
    virtual void ShowProblem(Problem cause, const QString &text) = 0;
};
