#pragma once

#include <QTimer>

#include <functional>

// The timer of the once-a-second tick. The tick runs inside the timer's own event, after every
// slot connected to timeout(), so a firing posts nothing and an idle second wakes the program
// once, as a bare timer does.
//
// The tick may wait inside a window it opens (the billing-date prompt, the timing question, the
// login, the new-period message) and expects the timer to go on firing meanwhile. Qt does not
// deliver a timer's event again while that timer's event is being handled, so when a firing's
// tick first waits in a nested event loop, the timer is started again (its interval kept, a
// new timer underneath); that one fires inside the loop. The firings after such a wait keep
// the new phase: it moves by the time the window took to open, once per window.
class TickTimer : public QTimer
{
public:
    explicit TickTimer(std::function<void()> tick, QObject *parent = nullptr);
    ~TickTimer() override;
    TickTimer(const TickTimer &) = delete;
    TickTimer &operator=(const TickTimer &) = delete;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void aboutToWait();

    std::function<void()> m_tick;
    // A firing is being handled and the timer has not been started again since: Qt holds its
    // next firings back until that firing's event returns.
    bool m_heldBack = false;
    QMetaObject::Connection m_waitWatch;
};
