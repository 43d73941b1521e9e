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
    const int outer = m_firing;
    m_firing = event->timerId();
    // timeout() first: what is connected to it sees the firing before its tick, as it did when
    // the tick was queued behind it.
    QTimer::timerEvent(event);
    // A firing has its tick even when a slot stopped the timer.
    if (alive)
        m_tick();
    if (alive)
        m_firing = outer;
}

void TickTimer::aboutToWait()
{
    // Only the timer whose own event is being handled is held back; one already started again
    // (inside this wait or an outer one) fires as it is.
    if (m_firing != 0 && m_firing == timerId() && isActive())
        start();
}
