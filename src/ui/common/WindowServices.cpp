#include "ui/common/WindowServices.h"

#include "engine/Engine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPixmapCache>
#include <QScreen>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <malloc.h>

void ReturnFreedMemory()
{
    // The style's drawn pieces and the icons' scaled sizes of the closed window: the windows
    // still shown draw theirs again at their next paint.
    QPixmapCache::clear();
    // Qt's painting hands large fills to the global thread pool, whose threads then idle for
    // half a minute each with a stack and an allocator arena of their own: ended now (the call
    // returns at once, and ends nothing, while any task still runs).
    QThreadPool::globalInstance()->waitForDone(0);
    // Keeps no pad at the top of the heap: a window that opens again takes what it needs anew.
    ::malloc_trim(0);
}

void CenterForm(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + area.width() / 2 - size.width() / 2,
                 area.y() + area.height() / 2 - size.height() / 2);
    // Centred on the whole screen, a window can still reach under a panel: moved back inside
    // the part of the screen that windows may use, its top-left corner first in sight.
    KeepInsideScreen(window);
}

void KeepInsideScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint place = frame.topLeft();
    place.setX(std::max(free.left(), std::min(place.x(), free.right() + 1 - frame.width())));
    place.setY(std::max(free.top(), std::min(place.y(), free.bottom() + 1 - frame.height())));
    if (place != frame.topLeft())
        window->move(window->pos() + (place - frame.topLeft()));
}

void MakeScrollBarsKeyboardReachable(QWidget *window)
{
    for (QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        bar->setFocusPolicy(Qt::StrongFocus);
        // Qt's scroll bars invert their arrow keys, as suits a vertical bar (Up lowers the value,
        // moving the thumb up); on a horizontal bar that makes Right lower it. Right raises it.
        if (bar->orientation() == Qt::Horizontal)
            bar->setInvertedControls(false);
    }
}

void SetStaysOnTop(QWidget *window, bool onTop)
{
    if (onTop == window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing a window flag hides the window and re-creates its native window.
    const bool visible = window->isVisible();
    const QPoint place = window->pos();
    const bool noActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->move(place);
    if (visible)
        window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
}

void FixSizeForContents(QWidget *window, QSize designed)
{
    // The style and fonts must be in place before the layout can say what it needs.
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    window->setFixedSize(designed.expandedTo(window->sizeHint()));
}

OpenWindowTicket::OpenWindowTicket(Engine &engine) : m_engine(engine)
{
    m_engine.WindowOpened();
}

OpenWindowTicket::~OpenWindowTicket()
{
    m_engine.WindowClosed();
    // Once the window is gone whole (its ticket goes before the rest of it), what it freed is
    // given back.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, [] { ReturnFreedMemory(); });
}
