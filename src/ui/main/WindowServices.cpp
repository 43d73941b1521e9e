#include "WindowServices.h"

#include "EngineState.h"

#include <QGuiApplication>
#include <QScreen>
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

OpenWindowTicket::OpenWindowTicket(EngineState &state) : m_state(state)
{
    ++m_state.OpenWindowCount;
}

OpenWindowTicket::~OpenWindowTicket()
{
    --m_state.OpenWindowCount;
}
