#pragma once

#include "engine/EngineWindows.h"

#include <QStringList>

#include <functional>

// Records what the engine shows and answers its questions as the test says. A hook runs while
// a modal window is "open", so a test can fire ticks from inside it as the event loop would.
class RecordingWindows : public EngineWindows
{
public:
    bool answerYes = true;
    QString loginAs = QStringLiteral("Supervisor");
    std::function<void()> whileModal;
    std::function<void(const QString &isp)> onBillingDate;
    bool billingDayChosen = true;

    QStringList questions;
    QStringList billingPrompts;
    QStringList billingLabels;
    QStringList newPeriodMessages;
    QList<Warning> warnings;
    QList<std::pair<Warning, QString>> limitNotices;
    QString rows[3];
    QString caption;
    bool setupEnabled = true;
    int logins = 0;
    QList<Problem> problems;
    QStringList problemTexts;

    bool AskTimingQuestion() override
    {
        questions << QStringLiteral("A connection was detected, do you want to time it ?");
        runModal();
        return answerYes;
    }
    QString LoginAtConnection() override
    {
        ++logins;
        runModal();
        return loginAs;
    }
    // The engine asks for the open question or login to close unanswered.
    int withdrawals = 0;
    void WithdrawConnectionQuestion() override { ++withdrawals; }
    bool AskBillingDate(const QString &isp, const QString &label) override
    {
        billingPrompts << isp;
        billingLabels << label;
        runModal();
        if (onBillingDate)
            onBillingDate(isp);
        return billingDayChosen;
    }
    void ShowNewPeriodMessage(const QString &text) override
    {
        newPeriodMessages << text;
        runModal();
    }
    void ShowWarning(Warning which) override { warnings << which; }
    void ShowLimitNotice(Warning which, const QString &text) override
    {
        limitNotices.append({which, text});
    }
    QList<std::pair<Warning, QString>> limitsReached;
    void ShowLimitReached(Warning which, const QString &text) override
    {
        limitsReached.append({which, text});
    }
    void ShowTimerDigits(const QString &text, int row) override { rows[row] = text; }
    void SetCaptionAndTooltip(const QString &text) override { caption = text; }
    void SetSetupEnabled(bool enabled) override { setupEnabled = enabled; }
    void ShowProblem(Problem cause, const QString &text) override
    {
        problems << cause;
        problemTexts << text;
    }

private:
    void runModal()
    {
        if (whileModal) {
            // One level deep: a hook that opens another modal window does not recurse forever.
            auto hook = std::move(whileModal);
            whileModal = nullptr;
            hook();
            whileModal = std::move(hook);
        }
    }
};
