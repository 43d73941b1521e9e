#include "app/SessionHooks.h"

#include "platform/SignalWatcher.h"

#include <QGuiApplication>
#include <QSessionManager>

SessionHooks::SessionHooks(bool watchSignals, QObject *parent) : QObject(parent)
{
    if (watchSignals) {
        auto *watcher = new SignalWatcher(this);
        connect(watcher, &SignalWatcher::endRequested, this, [this] { Q_EMIT endRequested(); });
    }
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // The desktop session asks to save before it ends: nothing is asked, the line is written,
    // the icon goes. The autostart entry starts the program at the next login; a session that
    // also restored it would start it twice (and the second would be refused with a message).
    connect(app, &QGuiApplication::saveStateRequest, this, [](QSessionManager &manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
    });
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        manager.setRestartHint(QSessionManager::RestartNever);
        Q_EMIT endRequested();
    });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { Q_EMIT endRequested(); });
}
