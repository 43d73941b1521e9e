#include "engine/TickTimer.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QTimerEvent>

TickTimer::TickTimer(std::function<void()> tick, QObject *parent)
    : QTimer(parent), m_tick(std::move(tick))
{
    // An event loop that is about to wait while a firing is handled is one the tick entered.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        m_waitWatch = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                              [this] { aboutToWait(); });
}

TickTimer::~TickTimer()
{
    disconnect(m_waitWatch);
}

void TickTimer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId()) {
        QTimer::timerEvent(event);
        return;
    }
    const QPointer<TickTimer> alive(this);
    const bool outer = m_heldBack;
    m_heldBack = true;
    // timeout() first: what is connected to it sees the firing before its tick, as it did when
    // the tick was queued behind it.
    QTimer::timerEvent(event);
    // A firing has its tick even when a slot stopped the timer.
    if (alive)
        m_tick();
    if (alive)
        m_heldBack = outer;
}

void TickTimer::aboutToWait()
{
    // Only the timer whose own event is being handled is held back; once started again (inside
    // this wait or an outer one) it fires as it is. Its number may come back the same: the
    // dispatcher hands out freed numbers again, so the number cannot tell the two apart.
    if (m_heldBack && isActive()) {
        m_heldBack = false;
        start();
    }
}
