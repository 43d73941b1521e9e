/*
 * Delivers a notice by the first route that works and reports that route through sent(). With
 * D-Bus built in and the session bus connected, send() makes an asynchronous call; with no bus, or
 * on an error reply, fallBack() chooses between a tray balloon and a modeless window. sent() may
 * therefore fire inside send() or later, from the event loop.
 */
#include "ui/main/DesktopNotice.h"

#include "ui/common/Messages.h"
#include "ui/main/TrayWatcher.h"

#include <QSystemTrayIcon>

#ifdef QUORVEL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

DesktopNotice::DesktopNotice(std::function<QSystemTrayIcon *()> shownTray, QObject *parent)
    : QObject(parent), m_shownTray(std::move(shownTray))
{
}

void DesktopNotice::send(const QString &title, const QString &text, int milliseconds)
{
#ifdef QUORVEL_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage notify = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // The notification specification types urgency as a byte, hence the uchar; a plain int
        // would be marshalled with another type.
        const QVariantMap hints{
            {QStringLiteral("desktop-entry"), QLatin1String(IconName)},
            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}, // normal
        };
        // Order and types form the Notify signature: name, id to replace (0 for a new notice),
        // icon, title, text, actions (none), hints, timeout.
        notify << QLatin1String(AppName) << uint(0) << QLatin1String(IconName) << title << text
               << QStringList() << hints << qint32(milliseconds);
        // Never waits: the answer (an id, or an error where no service is) comes later.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
        // The lambda copies the texts because the references passed to send() may be gone when the
        // reply arrives.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, watcher, title, text, milliseconds] {
                    watcher->deleteLater();
                    if (watcher->isError())
                        fallBack(title, text, milliseconds);
                    else
                        Q_EMIT sent(Way::Service);
                });
        return;
    }
#endif
    fallBack(title, text, milliseconds);
}

void DesktopNotice::fallBack(const QString &title, const QString &text, int milliseconds)
{
    // An icon shown as a StatusNotifierItem hands its balloon to the same notification service
    // that did not answer: only an XEmbed icon draws a balloon of its own.
    QSystemTrayIcon *tray = m_shownTray ? m_shownTray() : nullptr;
    // The host query comes last because it can block for up to a second on the bus; without a
    // usable tray it is skipped.
    const bool balloon =
        tray && QSystemTrayIcon::supportsMessages() && !TrayWatcher::StatusNotifierHostRegistered();
    if (balloon) {
        tray->showMessage(title, text, QSystemTrayIcon::Warning, milliseconds);
        Q_EMIT sent(Way::Balloon);
        return;
    }
    ShowMessageModeless(QMessageBox::Warning, title, text);
    Q_EMIT sent(Way::Window);
}
