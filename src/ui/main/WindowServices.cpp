#include "WindowServices.h"

#include "EngineState.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

void CenterForm(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + area.width() / 2 - size.width() / 2,
                 area.y() + area.height() / 2 - size.height() / 2);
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

OpenWindowTicket::OpenWindowTicket(EngineState &state) : m_state(state)
{
    ++m_state.OpenWindowCount;
}

OpenWindowTicket::~OpenWindowTicket()
{
    --m_state.OpenWindowCount;
}
